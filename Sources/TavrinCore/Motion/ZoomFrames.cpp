// The zoom motion's frame table and its loupe: one spring simulation at build time, interpolated reads after.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "TavrinCore/Model/ZoomRange.h"
#include "TavrinCore/Motion/ExactSpring.h"
#include "TavrinCore/Motion/FrameTable.h"
#include "TavrinCore/Motion/ZoomMotion.h"

namespace tavrin {

namespace {

// A resting lens drifts this far on each axis so it does not look frozen.
constexpr double loupeDrift = 0.0125;

// Within 0...1; anything not above 0 (a NaN too) is 0.
double unit(double value) { return value > 0 ? std::min(value, 1.0) : 0; }

}  // namespace

void ZoomMotion::buildFrames() {
    frames_ = FrameTable::simulate<ZoomFrame>(
        inp_.timeline.durationMs(), inp_.fps, [this](double t) { return targets(t); },
        [](const ExactSpring& spring, const Targets& targets) {
            std::array<double, channelCount> values{};
            for (std::size_t c = 0; c < channelCount; ++c) {
                values[c] = spring.paths[c].value;
            }
            return frame(values, targets.blur);
        });
}

ZoomFrame ZoomMotion::frameAtPlayback(double playbackMs) const {
    return FrameTable::frameAt(frames_, inp_.fps, playbackMs);
}

ZoomFrame ZoomMotion::frame(std::span<const double> v, double blur) {
    return {Rect(v[0], v[1], v[2], v[3]), Rect(v[4], v[5], v[6], v[7]), LoupeState::fromSpringValues(v.subspan(9)),
            v[8], blur};
}

std::optional<LoupeState> ZoomMotion::loupeTarget(const ZoomRange& zoom, double sourceMs) const {
    const auto p = point(zoom, sourceMs);
    if (!p) {
        return std::nullopt;
    }
    const LoupeOptions options = zoom.loupeOptions.value_or(LoupeOptions::defaults());
    const double dx = std::sin(sourceMs / 12000 * 2 * std::numbers::pi) * loupeDrift;
    const double dy = std::cos((sourceMs + 7500) / 18000 * 2 * std::numbers::pi) * loupeDrift;
    const Rect& crop = inp_.crop01;
    const Size& video = inp_.videoSize;
    LoupeState lens;
    lens.center = {crop.minX() + crop.width() * unit(p->x) + dx, crop.minY() + crop.height() * unit(p->y) + dy};
    lens.radius = std::max(crop.width() * video.width, crop.height() * video.height) * options.radius01 /
                  std::max(1.0, video.width);
    lens.zoom = zoom.zoom;
    lens.bevelRatio = options.hasGlassOptics ? options.bevelRatio : 0;
    lens.chromaticAberration = options.hasGlassOptics ? options.chromaticAberration : 0;
    lens.shadowAlpha = LoupeLook::shadowAlpha;
    lens.presence = 1;
    return lens;
}

LoupeState ZoomMotion::inactiveLoupe(double sourceMs) const {
    const auto previous = lastEndedBefore(sourceMs);
    const auto next = firstStartingAfter(sourceMs);
    const double sincePrevious =
        previous ? sourceMs - inp_.zooms[*previous].sourceEndMs : std::numeric_limits<double>::infinity();
    std::optional<std::size_t> chosen = previous;
    if (next && inp_.zooms[*next].sourceStartMs - sourceMs < sincePrevious) {
        chosen = next;
    }
    if (!chosen) {
        return LoupeState::inactive;
    }
    const ZoomRange& zoom = inp_.zooms[*chosen];
    if (zoom.isDisabled || !zoom.isLoupe()) {
        return LoupeState::inactive;
    }
    // The lens shrinks and fades in place after a loupe zoom, and grows out of the spot of the next one.
    const double at = zoom.sourceEndMs < sourceMs ? zoom.sourceEndMs : zoom.sourceStartMs;
    const auto target = loupeTarget(zoom, at);
    if (!target) {
        return LoupeState::inactive;
    }
    LoupeState waiting = LoupeState::inactive;
    waiting.center = target->center;
    waiting.radius = target->radius;
    waiting.lightSource = target->lightSource;
    waiting.lightHeight = target->lightHeight;
    return waiting;
}

}  // namespace tavrin
