#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/ClosedRange.h"
#include "TavrinCore/Foundation/JSONEnumTexts.h"
#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Foundation/Rect01.h"

namespace tavrin {

// How a clip's picture fills the output frame: wholly visible (fit) or covering it (fill).
enum class ClipFit { fit, fill };

template <>
struct JSONEnumTexts<ClipFit> {
    static constexpr std::string_view name = "ClipFit";
    static constexpr std::array<std::pair<ClipFit, std::string_view>, 2> texts{{{ClipFit::fit, "fit"}, {ClipFit::fill, "fill"}}};
};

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

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("kind", self.kind);
        visit("path", self.path);
        visit("name", self.name);
        visit("baseMs", self.baseMs);
        visit("durationMs", self.durationMs);
        visit("fit", self.fit);
        visit("deviceFrame", self.deviceFrame);
        visit("crop", self.crop);
    }
    static ClipSource decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    bool operator==(const ClipSource&) const = default;
};

template <>
struct JSONEnumTexts<ClipSource::Kind> {
    static constexpr std::string_view name = "Kind";
    static constexpr std::array<std::pair<ClipSource::Kind, std::string_view>, 3> texts{
        {{ClipSource::Kind::image, "image"}, {ClipSource::Kind::video, "video"}, {ClipSource::Kind::recording, "recording"}}};
};

}  // namespace tavrin
