#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/JSONEnumTexts.h"
#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Foundation/ShortID.h"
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

    // Lenient: missing keys take defaults, bad boxes empty the list, an unknown kind text is sensitive data. A
    // mask stored without an identifier gets a fresh one on every read, until it is saved.
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        using namespace jsonfields;
        visit("id", self.id, orElse(ShortID::make));
        visit("sourceStartMs", self.sourceStartMs, orDefault);
        visit("sourceEndMs", self.sourceEndMs, orDefault);
        visit("isDisabled", self.isDisabled, orDefault);
        visit("bounds", self.bounds, lenient);
        visit("blur", self.blur, orDefault);
        visit("type", self.type, orDefault, unknownTextAs(decltype(self.type)::sensitiveData));
        visit("highlightMaskOpacity", self.highlightMaskOpacity, orDefault);
    }
    static SceneMask decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    bool operator==(const SceneMask&) const = default;
};

static_assert(SourceRangeItem<SceneMask>);

// A kind decoded on its own accepts only the two stored texts.
template <>
struct JSONEnumTexts<SceneMask::Kind> {
    static constexpr std::string_view name = "Kind";
    static constexpr std::array<std::pair<SceneMask::Kind, std::string_view>, 2> texts{
        {{SceneMask::Kind::sensitiveData, "sensitive-data"}, {SceneMask::Kind::highlight, "highlight"}}};
};

}  // namespace tavrin
