#include "TavrinCore/Diagnostics/ExportFeatureUsage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tavrin {
namespace {

// Whole seconds, halves away from zero; a duration that is not finite counts as none, one beyond the range of the
// count is held at its end.
std::int64_t wholeSeconds(double durationMs) {
    if (!std::isfinite(durationMs)) {
        return 0;
    }
    const double seconds = std::round(durationMs / 1000);
    constexpr double limit = 9223372036854774784.0;  // the largest double below 2^63
    return static_cast<std::int64_t>(std::clamp(seconds, -limit, limit));
}

std::int64_t count(std::size_t n) {
    return static_cast<std::int64_t>(std::min<std::size_t>(n, std::numeric_limits<std::int64_t>::max()));
}

}  // namespace

AnalyticsProperties ExportFeatureUsage::properties() const {
    std::int64_t autoZooms = 0;
    std::int64_t manualZooms = 0;
    bool loupe = false;
    for (const Zoom& zoom : zooms) {
        if (zoom.isDisabled) {
            continue;
        }
        if (zoom.type == "follow-click-groups") {
            ++autoZooms;
        } else if (zoom.type == "manual") {
            ++manualZooms;
        }
        loupe = loupe || zoom.presentation == "loupe";
    }
    const bool speedChanged = std::any_of(sliceTimeScales.begin(), sliceTimeScales.end(),
                                          [](double scale) { return std::abs(scale - 1) > 0.001; });
    const bool cropped = crop.x > 0.001 || crop.y > 0.001 || crop.width < 0.999 || crop.height < 0.999;

    return {
        {"video_duration_s", wholeSeconds(durationMs)},
        {"zooms_auto", autoZooms},
        {"zooms_manual", manualZooms},
        {"zoom_loupe", loupe},
        {"cuts", sliceTimeScales.empty() ? std::int64_t{0} : count(sliceTimeScales.size() - 1)},
        {"speed_changed", speedChanged},
        {"masks", count(maskCount)},
        {"camera", hasCamera && !cameraHidden},
        {"camera_layout", defaultLayoutType},
        {"layout_changes", count(layoutCount)},
        {"captions", hasCaptions},
        {"keystrokes", hasKeystrokes},
        {"background", backgroundType},
        {"device_frame", hasDeviceFrame},
        {"cropped", cropped},
        {"cursor_hidden", cursorHidden},
        {"motion_blur", motionBlurAmount > 0},
        {"aspect_ratio", aspectRatio},
    };
}

}  // namespace tavrin
