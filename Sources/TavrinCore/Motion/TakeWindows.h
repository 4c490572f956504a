#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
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

    // One row of the window server's list of windows on screen, in global points from the top left.
    struct ListedWindow {
        std::uint32_t id = 0;
        std::int32_t pid = 0;
        int layer = 0;
        double alpha = 1;
        Rect bounds;
    };

    static constexpr std::string_view fileName = "take_windows.json";
    static constexpr double fallbackRadius = 16;
    static constexpr double sampleInterval = 1.0 / 60.0;
    // Windows smaller than this in either direction are not a take's windows.
    static constexpr double minimumWindowSide = 40;

    std::vector<Sample> samples;            // ascending in ms
    std::map<std::uint32_t, double> radii;  // corner radius in points by window number

    // The file of the package; absent when it is missing, unreadable, does not decode or is not version 1.
    static std::optional<TakeWindows> read(const std::filesystem::path& package);
    static std::optional<TakeWindows> parse(std::string_view bytes);
    static std::filesystem::path url(const std::filesystem::path& package) { return package / fileName; }
    // Writes the file atomically (sorted keys, compact). Throws AtomicFileError.
    void write(const std::filesystem::path& package) const;
    std::string encoded() const;

    // Appends a sample unless the last one holds the same windows with the same frames in the same order.
    void note(double ms, std::vector<Window> windows);
    // The windows of a take in a listing (front to back): those of the processes, not excepted, at layer 0 or
    // above, visible, at least 40 points each way and on the display; clipped to it, from its top-left corner.
    static std::vector<Window> select(const std::vector<ListedWindow>& listing, const std::set<std::int32_t>& pids,
                                      const std::set<std::uint32_t>& excepted, const Rect& displayBounds);

    // The windows of the last sample at or before the time; before the first sample the first sample's.
    const std::vector<Window>& windowsAtMs(double ms) const;
    // Those windows divided by the recording size (in the frames' points); none for a size without area.
    std::vector<Shape> shapesAtMs(double ms, Size recordingSize) const;

    bool operator==(const TakeWindows&) const = default;
};

}  // namespace tavrin
