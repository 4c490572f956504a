#include "TavrinCore/Motion/ZoomFocus.h"

#include <algorithm>
#include <cmath>

#include "TavrinCore/Motion/MotionEvents.h"

namespace tavrin {

namespace {

// The weight of the open last group's last event.
constexpr double openGroupTailMs = 100;

}  // namespace

Point FocusGroup::center() const {
    if (events.empty()) {
        return {0, 0};
    }
    double x = 0;
    double y = 0;
    double total = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const double weight = i + 1 < events.size()       ? events[i + 1].t - events[i].t
                              : finishedTimeMs.has_value() ? *finishedTimeMs - events[i].t
                                                           : openGroupTailMs;
        x += events[i].x * weight;
        y += events[i].y * weight;
        total += weight;
    }
    if (total == 0) {
        return {events.back().x, events.back().y};
    }
    return {x / total, y / total};
}

namespace ZoomFocus {

std::vector<FocusEvent> removeShake(std::span<const FocusEvent> events, double threshold) {
    return MotionEvents::removeShake(events, threshold);
}

std::vector<FocusEvent> thin(std::span<const FocusEvent> events, double minDist) {
    std::vector<FocusEvent> kept;
    for (const FocusEvent& event : events) {
        if (kept.empty() || MotionEvents::isClick(event) ||
            std::hypot(event.x - kept.back().x, event.y - kept.back().y) >= minDist) {
            kept.push_back(event);
        }
    }
    return kept;
}

std::vector<FocusGroup> groups(std::span<const FocusEvent> events, Size maxDistance) {
    std::vector<FocusGroup> result;
    FocusGroup current;
    current.maxDistance = maxDistance;
    auto startWith = [&](const FocusEvent& event) {
        current.events.assign(1, event);
        current.finishedTimeMs.reset();
        current.minX = current.maxX = event.x;
        current.minY = current.maxY = event.y;
    };
    for (const FocusEvent& event : events) {
        if (current.events.empty()) {
            startWith(event);
            continue;
        }
        const double minX = std::min(current.minX, event.x);
        const double maxX = std::max(current.maxX, event.x);
        const double minY = std::min(current.minY, event.y);
        const double maxY = std::max(current.maxY, event.y);
        if (maxX - minX <= maxDistance.width && maxY - minY <= maxDistance.height) {
            current.events.push_back(event);
            current.minX = minX;
            current.maxX = maxX;
            current.minY = minY;
            current.maxY = maxY;
            continue;
        }
        current.finishedTimeMs = event.t;
        result.push_back(std::move(current));
        current = FocusGroup{};
        current.maxDistance = maxDistance;
        startWith(event);
    }
    if (!current.events.empty()) {
        result.push_back(std::move(current));
    }
    return result;
}

}  // namespace ZoomFocus

}  // namespace tavrin
