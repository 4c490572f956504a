#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tavrin {

// Rules shared by the cursor and zoom motion over time-ordered pointer events: any record type with `t`, `x`,
// `y` and `type` members.
namespace MotionEvents {

inline constexpr std::string_view mouseDown = "mouseDown";
inline constexpr std::string_view mouseUp = "mouseUp";
inline constexpr std::string_view mouseMoved = "mouseMoved";
inline constexpr std::string_view mouseDragged = "mouseDragged";

// A sort key that gives a NaN time a place (after every number), so that sorting stays a strict weak order.
inline double timeKey(double t) { return std::isnan(t) ? std::numeric_limits<double>::infinity() : t; }

template <class Event>
bool isFinite(const Event& event) {
    return std::isfinite(event.t) && std::isfinite(event.x) && std::isfinite(event.y);
}

template <class Event>
bool isClick(const Event& event) {
    return event.type == mouseDown || event.type == mouseUp;
}

// Keeps the events whose time and position are finite numbers, in time order (stable); returns how many were
// left out.
template <class Event>
std::size_t keepFiniteInTimeOrder(std::vector<Event>& events) {
    const std::size_t before = events.size();
    std::erase_if(events, [](const Event& event) { return !isFinite(event); });
    if (!std::is_sorted(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.t < b.t; })) {
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.t < b.t; });
    }
    return before - events.size();
}

// The item in effect at time t in a list ordered by key(item): the first one at exactly t, else the last one
// before it; none before the first item.
template <class Item, class Key>
std::optional<std::size_t> inEffectAtBy(std::span<const Item> items, double t, Key key) {
    const auto at = std::lower_bound(items.begin(), items.end(), t,
                                     [&key](const Item& item, double time) { return key(item) < time; });
    if (at != items.end() && key(*at) == t) {
        return static_cast<std::size_t>(at - items.begin());
    }
    if (at == items.begin()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(at - items.begin()) - 1;
}

// The event in effect at time t in a time-ordered list (see inEffectAtBy).
template <class Event>
std::optional<std::size_t> inEffectAt(std::span<const Event> events, double t) {
    return inEffectAtBy(events, t, [](const Event& event) { return event.t; });
}

// As inEffectAt, but the first event when t is before all of them; none only for an empty list.
template <class Event>
std::optional<std::size_t> inEffectOrFirst(std::span<const Event> events, double t) {
    if (events.empty()) {
        return std::nullopt;
    }
    return inEffectAt(events, t).value_or(0);
}

// The first event at or after time t; none when all lie before it.
template <class Event>
std::optional<std::size_t> firstFrom(std::span<const Event> events, double t) {
    const auto at = std::lower_bound(events.begin(), events.end(), t,
                                     [](const Event& event, double time) { return event.t < time; });
    if (at == events.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(at - events.begin());
}

// Which events survive the removal of sudden jumps. The distance of two events is |Δx| + |Δy|; an event is a
// spike when two events follow it and it lies farther than the threshold from both. A spike that is not a press
// is dropped; a spike press is dropped with its release (and with any spike presses right after it).
template <class Event>
std::vector<bool> shakeFreeMask(std::span<const Event> events, double threshold) {
    const std::size_t n = events.size();
    auto distance = [&](std::size_t a, std::size_t b) {
        return std::abs(events[a].x - events[b].x) + std::abs(events[a].y - events[b].y);
    };
    auto isSpike = [&](std::size_t i) {
        return i + 2 < n && distance(i, i + 1) > threshold && distance(i, i + 2) > threshold;
    };
    std::vector<bool> kept(n, false);
    bool dropNextRelease = false;
    std::size_t i = 0;
    while (i < n) {
        const Event& event = events[i];
        if (dropNextRelease && event.type == mouseUp) {
            dropNextRelease = false;
            ++i;
        } else if (!isSpike(i)) {
            kept[i++] = true;
        } else if (event.type != mouseDown) {
            ++i;
        } else {
            std::size_t j = i + 1;
            while (j < n) {
                const Event& after = events[j];
                if (after.type == mouseUp) {
                    dropNextRelease = false;
                    ++j;
                    break;
                }
                if (!isSpike(j)) {
                    kept[j++] = true;
                    dropNextRelease = true;
                    break;
                }
                ++j;
                if (after.type != mouseDown) {
                    dropNextRelease = true;
                    break;
                }
            }
            i = j;
        }
    }
    return kept;
}

template <class Event>
std::vector<Event> removeShake(std::span<const Event> events, double threshold) {
    const std::vector<bool> kept = shakeFreeMask(events, threshold);
    std::vector<Event> result;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (kept[i]) {
            result.push_back(events[i]);
        }
    }
    return result;
}

// The same, in place.
template <class Event>
void eraseShake(std::vector<Event>& events, double threshold) {
    const std::vector<bool> kept = shakeFreeMask<Event>(events, threshold);
    std::size_t next = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (kept[i]) {
            if (next != i) {
                events[next] = std::move(events[i]);
            }
            ++next;
        }
    }
    events.resize(next);
}

// The played events of a scene: those from start to end, in place; when none lies there, the one in effect at the
// start (or the first) stands in. The first played event is moved to the start. Returns false for no events.
template <class Event>
bool keepPlayed(std::vector<Event>& events, double start, double end) {
    const auto standIn = inEffectOrFirst<Event>(events, start);
    if (!standIn) {
        return false;
    }
    const bool anyInside = std::any_of(events.begin(), events.end(),
                                       [&](const Event& event) { return start <= event.t && event.t <= end; });
    if (anyInside) {
        std::erase_if(events, [&](const Event& event) { return !(start <= event.t && event.t <= end); });
    } else {
        Event kept = std::move(events[*standIn]);
        events.assign(1, std::move(kept));
    }
    return true;
}

}  // namespace MotionEvents

}  // namespace tavrin
