#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Foundation/RecordingRect.h"
#include "TavrinCore/Foundation/SourceRangeItem.h"

namespace tavrin {

// One item of a scene's mask track: over a range of source time it covers its boxes (sensitive data) or
// darkens everything around them (highlight). Boxes are in recording pixels, in list order; every box is kept.
struct SceneMask {
    enum class Kind { sensitiveData, highlight };
    static constexpr std::array<Kind, 2> allKinds = {Kind::sensitiveData, Kind::highlight};
    static std::string_view rawValue(Kind kind);
    // The kind of a stored text; none for any text but the two.
    static std::optional<Kind> kindFromRawValue(std::string_view text);

    struct OpacityRange {
        double lower;
        double upper;
    };
    static constexpr double defaultBlur = 32;
    static constexpr double defaultHighlightOpacity = 0.5;
    // What the inspector offers for highlightMaskOpacity; the record does not enforce it.
    static constexpr OpacityRange highlightOpacityRange = {0.1, 0.9};

    std::string id;
    double sourceStartMs = 0;
    double sourceEndMs = 0;
    bool isDisabled = false;
    std::vector<RecordingRect> bounds;
    double blur = defaultBlur;
    Kind type = Kind::sensitiveData;
    double highlightMaskOpacity = defaultHighlightOpacity;

    bool canShow() const { return !isDisabled && !bounds.empty(); }
    bool isGreedy() const { return type == Kind::sensitiveData && canShow(); }
    std::optional<RecordingRect> firstBound() const;
    // Both ends included.
    bool isTimeInRange(double sourceMs) const { return sourceStartMs <= sourceMs && sourceMs <= sourceEndMs; }

    // Lenient: missing keys take defaults, bad boxes empty the list, an unknown kind text is sensitive data.
    static SceneMask decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    bool operator==(const SceneMask&) const = default;
};

static_assert(SourceRangeItem<SceneMask>);

// A kind decoded on its own accepts only the two stored texts.
template <>
struct JSONCoding<SceneMask::Kind> {
    static SceneMask::Kind decode(const JSONDecoder& decoder);
    static JSONTree encode(SceneMask::Kind kind) { return JSONTree(SceneMask::rawValue(kind)); }
};

}  // namespace tavrin
