#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

class ImageSource;

// The frame suffix of a background reference: "#" and a frame index in decimal; the primary frame has none.
namespace WallpaperFrameName {

struct Parts {
    std::string base;
    std::optional<std::int64_t> frame;
    bool operator==(const Parts&) const = default;
};

Parts split(std::string_view name);
std::string compose(std::string_view base, std::int64_t frame, std::int64_t primary);

}  // namespace WallpaperFrameName

// How many frames a desktop picture holds, which one is primary and which are its light and dark looks.
struct DesktopPictureFrames {
    std::int64_t count = 1;
    std::int64_t primary = 0;
    std::map<std::int64_t, std::string> labels;

    bool operator==(const DesktopPictureFrames&) const = default;

    // The frame to show for an asked frame: the frame itself when it exists, else the primary one.
    std::int64_t index(std::optional<std::int64_t> frame) const;

    // Reads the frames of a picture and the light/dark labels from its XMP metadata; never fails.
    static DesktopPictureFrames read(const ImageSource& source);
    // The light/dark labels of an XMP packet ("apr", "solar" and "h24" tags), empty when none.
    static std::map<std::int64_t, std::string> labelsFromXMP(std::string_view xmp);

    // The labels as an object keyed by the frame index in decimal.
    struct LabelsCoding {
        std::map<std::int64_t, std::string> decode(const JSONDecoder& decoder) const;
        JSONTree encode(const std::map<std::int64_t, std::string>& labels) const;
    };

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("count", self.count);
        visit("primary", self.primary);
        visit("labels", self.labels, jsonfields::as<LabelsCoding>());
    }
    TAVRIN_JSON_FIELDS(DesktopPictureFrames)
};

// What is known of a desktop picture's frames.
struct DesktopPictureFrameState {
    enum class Kind { frames, single, needsVariantsDownload };
    Kind kind = Kind::single;
    DesktopPictureFrames frames;  // meaningful for Kind::frames only

    static DesktopPictureFrameState single() { return {}; }
    static DesktopPictureFrameState needsVariantsDownload() { return {Kind::needsVariantsDownload, {}}; }
    static DesktopPictureFrameState withFrames(DesktopPictureFrames frames) { return {Kind::frames, std::move(frames)}; }

    bool operator==(const DesktopPictureFrameState& other) const {
        return kind == other.kind && (kind != Kind::frames || frames == other.frames);
    }
};

}  // namespace tavrin
