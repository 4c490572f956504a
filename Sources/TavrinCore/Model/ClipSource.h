#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/ClosedRange.h"
#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Foundation/Rect01.h"

namespace tavrin {

// How a clip's picture fills the output frame: wholly visible (fit) or covering it (fill).
enum class ClipFit { fit, fill };

// One clip placed on the project's source axis, from baseMs to baseMs + durationMs; its file or package lies
// at `path` inside the project package.
struct ClipSource {
    enum class Kind { image, video, recording };

    // The span of an image clip: one hour, whatever the slices show of it.
    static constexpr double imageSpanMs = 3'600'000;

    std::string id;
    Kind kind = Kind::image;
    std::string path;
    std::string name;
    double baseMs = 0;
    double durationMs = 0;
    ClipFit fit = ClipFit::fit;
    std::optional<bool> deviceFrame;
    std::optional<Rect01> crop;

    ClipSource() = default;
    ClipSource(std::string id, Kind kind, std::string path, std::string name, double baseMs, double durationMs,
               ClipFit fit)
        : id(std::move(id)),
          kind(kind),
          path(std::move(path)),
          name(std::move(name)),
          baseMs(baseMs),
          durationMs(durationMs),
          fit(fit) {}

    // baseMs...baseMs + durationMs; a negative duration counts as an empty span.
    ClosedRange span() const;

    static std::string_view rawValue(Kind kind);
    static std::string_view rawValue(ClipFit fit);
    // Exact, case-sensitive matches of the stored texts; none for any other text.
    static std::optional<Kind> kindFromRawValue(std::string_view text);
    static std::optional<ClipFit> fitFromRawValue(std::string_view text);

    static ClipSource decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    bool operator==(const ClipSource&) const = default;
};

}  // namespace tavrin
