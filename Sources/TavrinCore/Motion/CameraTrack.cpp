#include "TavrinCore/Motion/CameraTrack.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "TavrinCore/Motion/MotionEvents.h"
#include "TavrinCore/Motion/RangeIndex.h"
#include "TavrinCore/Motion/Spring1D.h"

namespace tavrin {

namespace {

constexpr double stepSeconds = 1.0 / 120;
constexpr double startEarlyLeadMs = 400;
// Around the current focus a quarter of the visible width in which the cursor does not move the camera.
constexpr double deadZone = 0.25;

}  // namespace

CameraTrack::CameraTrack(std::span<const ZoomRange> zooms, const CursorTrack* cursor, double durationMs,
                         const SpringConfig& spring, bool startEarly) {
    std::vector<const ZoomRange*> kept;
    for (const ZoomRange& zoom : zooms) {
        if (!zoom.isDisabled) {
            kept.push_back(&zoom);
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const ZoomRange* a, const ZoomRange* b) {
        return MotionEvents::timeKey(a->sourceStartMs) < MotionEvents::timeKey(b->sourceStartMs);
    });
    const double lead = startEarly ? startEarlyLeadMs : 0;

    Spring1D scale(1, spring);
    Spring1D focusX(0.5, spring);
    Spring1D focusY(0.5, spring);
    Spring1D zoomed(0, spring);
    Point target{0.5, 0.5};
    const ZoomRange* previousZoom = nullptr;
    CameraSample previous;

    const std::size_t count = CursorTrack::sampleCount(durationMs);
    track = {0, stepMs, {}, &CameraSample::lerp};
    track.samples.reserve(count);

    std::vector<RangeIndex::Range> shifted;
    shifted.reserve(kept.size());
    for (const ZoomRange* zoom : kept) {
        shifted.push_back({zoom->sourceStartMs - lead, zoom->sourceEndMs - lead});
    }
    const RangeIndex activeAt(shifted, RangeIndex::Ends::halfOpen);
    for (std::size_t k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) * stepMs;
        const auto index = activeAt.firstContaining(t);
        const ZoomRange* active = index ? kept[*index] : nullptr;

        double targetScale = 1;
        if (active != nullptr) {
            targetScale = active->zoom;
            const bool justActive = previousZoom == nullptr || previousZoom->id != active->id;
            if (active->isManual()) {
                target = {active->manualTargetPoint.x, active->manualTargetPoint.y};
            } else if (cursor != nullptr) {
                const Point p = cursor->raw.valueAt(t + lead).position;
                const double zone = deadZone / std::max(1.0, previous.scale);
                if (justActive || std::abs(p.x - previous.focus.x) > zone ||
                    std::abs(p.y - previous.focus.y) > zone) {
                    target = p;
                }
            }
            if (justActive && active->hasInstantAnimation) {
                scale.value = active->zoom;
                scale.velocity = 0;
                focusX.value = target.x;
                focusY.value = target.y;
            }
        }
        previousZoom = active;

        scale.stepToward(targetScale, stepSeconds);
        focusX.stepToward(target.x, stepSeconds);
        focusY.stepToward(target.y, stepSeconds);
        zoomed.stepToward(active != nullptr && active->zoom > 1 ? 1 : 0, stepSeconds);
        previous = {scale.value, {focusX.value, focusY.value}, zoomed.value};
        track.samples.push_back(previous);
    }
}

}  // namespace tavrin
