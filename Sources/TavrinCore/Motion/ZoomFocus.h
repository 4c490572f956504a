#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// One pointer event as the zoom motion reads it.
struct FocusEvent {
    double t = 0;  // source ms
    double x = 0;  // recording pixels from the crop's corner
    double y = 0;
    std::string type;  // "mouseDown" and "mouseUp" are clicks; every other type is a position sample

    bool operator==(const FocusEvent&) const = default;
};

// A place where the pointer dwelt: consecutive events whose bounding box stays within a size limit.
struct FocusGroup {
    std::vector<FocusEvent> events;        // never empty
    std::optional<double> finishedTimeMs;  // the time of the event that no longer fitted; none for the last group
    Size maxDistance;                      // the size limit the group was built with
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;

    // The time-weighted mean of the event positions: each event weighs the time until the next one, the last
    // until finishedTimeMs (100 ms for the open last group).
    Point center() const;

    bool operator==(const FocusGroup&) const = default;
};

// The list operations that prepare focus events for the zoom motion.
namespace ZoomFocus {

// Drops sudden jumps (see MotionEvents::removeShake).
std::vector<FocusEvent> removeShake(std::span<const FocusEvent> events, double threshold);
// Keeps the first event, every click, and every event at least minDist from the last kept one.
std::vector<FocusEvent> thin(std::span<const FocusEvent> events, double minDist);
// Groups consecutive events whose bounding box fits within maxDistance.
std::vector<FocusGroup> groups(std::span<const FocusEvent> events, Size maxDistance);

}  // namespace ZoomFocus

}  // namespace tavrin
