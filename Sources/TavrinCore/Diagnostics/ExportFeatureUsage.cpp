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

AnalyticsProperties ExportFeatureUsage::properties(const ProjectScene& scene, const ProjectConfig& config) const {
    std::int64_t autoZooms = 0;
    std::int64_t manualZooms = 0;
    bool loupe = false;
    for (const ZoomRange& zoom : scene.zooms) {
        if (zoom.isDisabled) {
            continue;
        }
        if (zoom.type == ZoomRange::followClickGroupsType) {
            ++autoZooms;
        } else if (zoom.type == ZoomRange::manualType) {
            ++manualZooms;
        }
        loupe = loupe || zoom.isLoupe();
    }
    const bool speedChanged = std::any_of(scene.slices.begin(), scene.slices.end(),
                                          [](const Slice& slice) { return std::abs(slice.timeScale - 1) > 0.001; });
    const Rect01& crop = config.crop.rect01;
    const bool cropped = crop.x > 0.001 || crop.y > 0.001 || crop.width < 0.999 || crop.height < 0.999;

    return {
        {"video_duration_s", wholeSeconds(durationMs)},
        {"zooms_auto", autoZooms},
        {"zooms_manual", manualZooms},
        {"zoom_loupe", loupe},
        {"cuts", scene.slices.empty() ? std::int64_t{0} : count(scene.slices.size() - 1)},
        {"speed_changed", speedChanged},
        {"masks", count(scene.masks.size())},
        {"camera", hasCamera && !config.camera.hide},
        {"camera_layout", config.defaultLayout.type},
        {"layout_changes", count(scene.layouts.size())},
        {"captions", hasCaptions},
        {"keystrokes", hasKeystrokes},
        {"background", config.styles.background.type},
        {"device_frame", hasDeviceFrame},
        {"cropped", cropped},
        {"cursor_hidden", config.cursor.hide},
        {"motion_blur", config.animations.motionBlurAmount > 0},
        {"aspect_ratio", config.output.aspectRatio},
    };
}

}  // namespace tavrin
