#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Model/AnimationsConfig.h"
#include "TavrinCore/Model/MouseEvent.h"
#include "TavrinCore/Motion/SampledTrack.h"

namespace tavrin {

// The pointer at one grid time.
struct CursorSample {
    // Unit coordinates of the recorded area ((0, 0) its minimum corner); outside 0...1 when the pointer left it.
    Point position{0.5, 0.5};
    // The cursor image in effect as logged; views text owned by the track (or a literal), so copying a sample
    // never allocates.
    std::string_view cursorId = "arrow";
    bool pressed = false;

    // Position linear; cursor id and pressed from the first sample below a fraction of 0.5, else the second.
    static CursorSample lerp(const CursorSample& from, const CursorSample& to, double fraction);

    bool operator==(const CursorSample&) const = default;
};

// The logged pointer resampled 120 times a second of track time, raw and smoothed by a spring, with the clicks.
// Track time of an event is its processTimeMs − originMs.
struct CursorTrack {
    struct Click {
        double ms = 0;
        Point position;
        bool operator==(const Click&) const = default;
    };

    static constexpr double stepMs = 1000.0 / 120;

    SampledTrack<CursorSample> raw;
    SampledTrack<CursorSample> smooth;
    std::vector<Click> clicks;  // one per button press, in time order
    double firstEventMs = 0;    // track time of the earliest event; 0 without events
    // Events left out because their time or position is not a finite number.
    std::size_t skippedEvents = 0;

    // events in any order; bounds in the events' coordinates normalises to 0...1; durationMs of track time to
    // cover (a value that is not a finite number counts as 0); spring smooths the pointer in units of the
    // larger side of bounds.
    CursorTrack(std::span<const MouseEvent> events, double originMs, const Rect& bounds, double durationMs,
                const SpringConfig& spring);

    // The number of samples of a grid covering durationMs: at least 2.
    static std::size_t sampleCount(double durationMs);

private:
    // The cursor ids the samples view; shared by copies of the track, never changed after construction.
    std::shared_ptr<const std::set<std::string, std::less<>>> cursorIds_;
};

}  // namespace tavrin
