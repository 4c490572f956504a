#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// The windows of an applications take over time ("take_windows.json" at the package root): the chosen
// applications' windows on the recorded display, noted whenever they changed, and each window's corner radius.
struct TakeWindows {
    // One window at one time, in points from the recorded display's top-left corner.
    struct Window {
        std::uint32_t id = 0;
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;

        Rect frame() const { return Rect(x, y, width, height); }

        template <class Self, class Visit>
        static void forEachField(Self& self, Visit&& visit) {
            visit("id", self.id);
            visit("x", self.x);
            visit("y", self.y);
            visit("width", self.width);
            visit("height", self.height);
        }
        TAVRIN_JSON_FIELDS(Window)
        bool operator==(const Window&) const = default;
    };

    // The windows from one take time on, frontmost first.
    struct Sample {
        double ms = 0;
        std::vector<Window> windows;

        template <class Self, class Visit>
        static void forEachField(Self& self, Visit&& visit) {
            visit("ms", self.ms);
            visit("windows", self.windows);
        }
        TAVRIN_JSON_FIELDS(Sample)
        bool operator==(const Sample&) const = default;
    };

    // One window at one time: its rect in unit coordinates of the recording (y from the top) and its corner
    // radius as a fraction of the recording's width.
    struct Shape {
        Rect rect;
        double radius = 0;
        bool operator==(const Shape&) const = default;
    };

    static constexpr std::string_view fileName = "take_windows.json";
    static constexpr double fallbackRadius = 16;

    std::vector<Sample> samples;            // ascending in ms
    std::map<std::uint32_t, double> radii;  // corner radius in points by window number

    // The file of the package; absent when it is missing, unreadable, does not decode or is not version 1.
    static std::optional<TakeWindows> read(const std::filesystem::path& package);
    static std::optional<TakeWindows> parse(std::string_view bytes);

    // The windows of the last sample at or before the time; before the first sample the first sample's.
    const std::vector<Window>& windowsAtMs(double ms) const;
    // Those windows divided by the recording size (in the frames' points); none for a size without area.
    std::vector<Shape> shapesAtMs(double ms, Size recordingSize) const;

    bool operator==(const TakeWindows&) const = default;
};

}  // namespace tavrin
