#pragma once

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Privacy/TextLine.h"
#include "TavrinCore/Scanning/ScanRecords.h"
#include "TavrinCore/Scanning/TextMotion.h"

namespace tavrin {

// Follows the text lines read in one chunk: a patch of each line's pixels is moved with the measured scroll
// shifts from frame to frame, and walked back through a short history of earlier frames to find when the line
// first appeared. Works in pixels of the half-size luminance frames; full-frame pixels are those times `scale`.
class LineFollower {
public:
    struct Kept {
        double ms = 0;
        std::shared_ptr<const LumaFrame> frame;
        // The motion from the history entry before this one.
        MotionStep step;
    };
    struct Watcher {
        int id = 0;
        // The line's text lower-cased without white space.
        std::string text;
        Appearance look;
        int originX = 0;
        int originY = 0;
        int x = 0;
        int y = 0;
    };
    // A patch cut from a frame, with the position of its top-left pixel.
    struct Cut {
        Appearance look;
        int x = 0;
        int y = 0;
    };
    struct Position {
        int x = 0;
        int y = 0;
        bool operator==(const Position&) const = default;
    };
    struct ScrollFollow {
        enum class Kind { stays, moved, notScrolled, lost };
        Kind kind = Kind::stays;
        // Where the patch moved to.
        Position at;
    };
    // Times and offsets in full-frame pixels.
    struct Backdated {
        double fromMs = 0;
        std::vector<std::array<double, 3>> path;
    };
    struct Walk {
        double fromMs = 0;
        std::vector<std::pair<double, Position>> path;
    };

    static constexpr int maxWatchers = 600;
    static constexpr double historyMs = 1200;

    // Once per frame, before follow.
    void remember(std::shared_ptr<const LumaFrame> frame, const MotionStep& step, double atMs, const TileGrid& grid);
    void follow(const MotionStep& step, const TileSet& changed, const LumaFrame& frame, double atMs,
                const TileGrid& grid);
    // Starts following a line read at a time (its box in full-frame pixels); its track's index, or -1 when it
    // can't be followed.
    int start(const TextLine& line, double atMs, Point scale, const TileGrid& grid);
    // When the content under a box (full-frame pixels) appeared, following it over the frame's edge.
    std::optional<Backdated> backdate(const Rect& box, Point scale, const TileGrid& grid) const;
    // Every line still followed runs on to the chunk's end.
    void finish(double atMs);

    // Moves a patch with the scroll of a step.
    static ScrollFollow followScroll(const Appearance& look, Position from, const MotionStep& step,
                                     const LumaFrame& frame, const TileGrid& grid);
    // The patch of a frame's smoothed luminance under a box in full-frame pixels; absent under 4 × 4 pixels or
    // without texture.
    static std::optional<Cut> cut(const Rect& box, const LumaFrame& frame, Point scale);
    // Where a patch is found in a frame near a position, along the step's shifts (backward: in an earlier
    // frame).
    static std::optional<Position> place(const Appearance& look, Position from, const MotionStep& step, bool backward,
                                         const TileSet& changed, const LumaFrame& frame, const TileGrid& grid);
    // The tiles under a patch of the given size at a position, ascending.
    static TileSet tilesUnder(int x, int y, int w, int h, const TileGrid& grid);

    const std::vector<LineTrack>& tracks() const { return tracks_; }
    const std::deque<Kept>& history() const { return history_; }
    const std::optional<Kept>& newest() const { return newest_; }
    const std::deque<double>& frameTimes() const { return frameTimes_; }
    const std::vector<Watcher>& watchers() const { return watchers_; }

private:
    Walk walkBack(const Appearance& look, int x, int y, const TileGrid& grid, bool overEdge) const;

    std::vector<LineTrack> tracks_;
    std::deque<Kept> history_;
    std::optional<Kept> newest_;
    std::deque<double> frameTimes_;
    std::vector<Watcher> watchers_;
    Point scale_{1, 1};
};

}  // namespace tavrin
