#include "TavrinCore/Motion/CursorTrack.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "TavrinCore/Motion/Spring1D.h"

namespace tavrin {

namespace {

constexpr double sampleStepSeconds = 1.0 / 120;
// Two logged events closer than this are glided between; a longer gap holds the pointer at the first.
constexpr double glideGapMs = 250;

bool isFinite(const MouseEvent& event) {
    return std::isfinite(event.processTimeMs) && std::isfinite(event.x) && std::isfinite(event.y);
}

}  // namespace

CursorSample CursorSample::lerp(const CursorSample& from, const CursorSample& to, double fraction) {
    const CursorSample& held = fraction < 0.5 ? from : to;
    return {{from.position.x + (to.position.x - from.position.x) * fraction,
             from.position.y + (to.position.y - from.position.y) * fraction},
            held.cursorId,
            held.pressed};
}

std::size_t CursorTrack::sampleCount(double durationMs) {
    const double steps = std::isfinite(durationMs) ? std::trunc(std::max(0.0, durationMs) / stepMs) : 0;
    return static_cast<std::size_t>(steps) + 2;
}

CursorTrack::CursorTrack(std::span<const MouseEvent> events, double originMs, const Rect& bounds, double durationMs,
                         const SpringConfig& spring) {
    std::vector<const MouseEvent*> sorted;
    sorted.reserve(events.size());
    for (const MouseEvent& event : events) {
        if (isFinite(event)) {
            sorted.push_back(&event);
        } else {
            ++skippedEvents;
        }
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const MouseEvent* a, const MouseEvent* b) { return a->processTimeMs < b->processTimeMs; });

    auto ids = std::make_shared<std::set<std::string, std::less<>>>();
    // Interns an event's cursor id; the view stays valid for the life of the set.
    auto intern = [&ids](const std::string& id) -> std::string_view { return *ids->insert(id).first; };
    auto takeCursorId = [&](const MouseEvent& event, CursorSample& sample) {
        if (event.cursorId && sample.cursorId != *event.cursorId) {
            sample.cursorId = intern(*event.cursorId);
        }
    };

    const Rect area = bounds.standardized();
    const double minX = area.minX();
    const double minY = area.minY();
    const double width = std::max(1.0, area.width());
    const double height = std::max(1.0, area.height());
    auto normalised = [&](const MouseEvent& event) {
        return Point{(event.x - minX) / width, (event.y - minY) / height};
    };

    const std::size_t count = sampleCount(durationMs);
    raw = {0, stepMs, {}, &CursorSample::lerp};
    smooth = {0, stepMs, {}, &CursorSample::lerp};
    raw.samples.reserve(count);
    smooth.samples.reserve(count);

    CursorSample state;
    if (!sorted.empty()) {
        state.position = normalised(*sorted.front());
        takeCursorId(*sorted.front(), state);
    }

    std::size_t next = 0;  // the first event not yet consumed
    for (std::size_t k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) * stepMs;
        while (next < sorted.size() && sorted[next]->processTimeMs - originMs <= t) {
            const MouseEvent& event = *sorted[next++];
            state.position = normalised(event);
            takeCursorId(event, state);
            if (event.type.ends_with("Down")) {
                state.pressed = true;
            } else if (event.type.ends_with("Up")) {
                state.pressed = false;
            }
        }
        CursorSample sample = state;
        if (next > 0 && next < sorted.size()) {
            const MouseEvent& p = *sorted[next - 1];
            const MouseEvent& q = *sorted[next];
            const double gap = q.processTimeMs - p.processTimeMs;
            if (gap > 0 && gap < glideGapMs) {
                const double f = std::clamp((t + originMs - p.processTimeMs) / gap, 0.0, 1.0);
                const Point a = normalised(p);
                const Point b = normalised(q);
                sample.position = {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
            }
        }
        raw.samples.push_back(sample);
    }

    // The springs work in units of the larger side, so the spring's precision is measured in those units.
    const double side = std::max({1.0, area.width(), area.height()});
    Spring1D springX(raw.samples.front().position.x * side, spring);
    Spring1D springY(raw.samples.front().position.y * side, spring);
    for (const CursorSample& sample : raw.samples) {
        springX.stepToward(sample.position.x * side, sampleStepSeconds);
        springY.stepToward(sample.position.y * side, sampleStepSeconds);
        smooth.samples.push_back({{springX.value / side, springY.value / side}, sample.cursorId, sample.pressed});
    }

    for (const MouseEvent* event : sorted) {
        if (event->isClick()) {
            clicks.push_back({event->processTimeMs - originMs, normalised(*event)});
        }
    }
    firstEventMs = sorted.empty() ? 0 : sorted.front()->processTimeMs - originMs;
    cursorIds_ = std::move(ids);
}

}  // namespace tavrin
