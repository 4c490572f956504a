#include "TavrinCore/Model/LayoutEditing.h"

#include <algorithm>

#include "TavrinCore/Foundation/ShortID.h"

namespace tavrin {

SceneLayout LayoutEditing::newLayout(std::string type, double sourceStartMs, double sourceEndMs,
                                     std::optional<Point01> overlayPosition) {
    SceneLayout layout(ShortID::make(), false, sourceStartMs, sourceEndMs, std::move(type),
                       SceneLayout::OverlayOptions(overlayPosition.value_or(Point01{1, 1})));
    layout.splitScreen = SceneLayout::SplitOptions{};
    layout.cutoutCamera = SceneLayout::CutoutOptions(1.0);
    layout.fullscreenCamera = SceneLayout::NoOptions{};
    layout.screenOnly = SceneLayout::NoOptions{};
    layout.version = 2;
    return layout;
}

std::optional<LayoutEditing::Edit> LayoutEditing::add(const std::vector<SceneLayout>& layouts, std::string type,
                                                      double atSourceMs, double durationMs,
                                                      std::optional<Point01> overlayPosition,
                                                      const SourceSpans* spans) {
    const auto room = track.freeRangeStartingAt(atSourceMs, track.initDurationMs, layouts, durationMs, spans);
    if (!room) {
        return std::nullopt;
    }
    return insert(newLayout(std::move(type), room->lowerBound, room->upperBound, overlayPosition), layouts,
                  durationMs, spans);
}

std::optional<LayoutEditing::Edit> LayoutEditing::insert(const SceneLayout& layout,
                                                         const std::vector<SceneLayout>& layouts, double durationMs,
                                                         const SourceSpans* spans) {
    const double length = std::max(track.minDurationMs, layout.sourceEndMs - layout.sourceStartMs);
    const auto room = track.freeRangeAt(layout.sourceStartMs, length, layouts, durationMs, spans);
    if (!room) {
        return std::nullopt;
    }
    SceneLayout placed = layout;
    placed.id = ShortID::make();
    placed.sourceStartMs = room->lowerBound;
    placed.sourceEndMs = room->upperBound;
    std::string id = placed.id;
    std::vector<SceneLayout> result = layouts;
    result.push_back(std::move(placed));
    return Edit{TrackRanges::sorted(std::move(result)), std::move(id)};
}

CameraOverlayLayout LayoutEditing::overlayOptions(const SceneLayout& layout, const DefaultLayoutConfig& defaults) {
    CameraOverlayLayout options = defaults.cameraOverlay;
    const auto& own = layout.cameraOverlay;
    if (!own || !own->overlayCameraPosition01) {
        options.overlayCameraPosition01 = {1, 1};
        return options;
    }
    options.overlayCameraPosition01 = *own->overlayCameraPosition01;
    options.overlayCameraSizeRatio01 = own->overlayCameraSizeRatio01.value_or(options.overlayCameraSizeRatio01);
    options.overlayCameraPaddingRatio01 =
        own->overlayCameraPaddingRatio01.value_or(options.overlayCameraPaddingRatio01);
    options.overlayZoomedCameraScale = own->overlayZoomedCameraScale.value_or(options.overlayZoomedCameraScale);
    return options;
}

CutoutCameraLayout LayoutEditing::cutoutOptions(const SceneLayout& layout, const DefaultLayoutConfig& defaults) {
    CutoutCameraLayout options = defaults.cutoutCamera;
    const auto& own = layout.cutoutCamera;
    if (!own || !own->cutoutCameraPositionX01) {
        options.cutoutCameraPositionX01 = 1;
        return options;
    }
    options.cutoutCameraPositionX01 = *own->cutoutCameraPositionX01;
    options.cutoutCameraSizeRatio01 = own->cutoutCameraSizeRatio01.value_or(options.cutoutCameraSizeRatio01);
    options.cutoutCameraZoomedScale = own->cutoutCameraZoomedScale.value_or(options.cutoutCameraZoomedScale);
    return options;
}

bool LayoutEditing::isEqualToDefault(const SceneLayout& layout, const DefaultLayoutConfig& defaults) {
    if (layout.type != defaults.type) {
        return false;
    }
    if (layout.type == SceneLayout::cameraOverlayType) {
        // The aspect ratio always comes from the defaults, so the whole record compares.
        return overlayOptions(layout, defaults) == defaults.cameraOverlay;
    }
    if (layout.type == SceneLayout::cutoutCameraType) {
        return cutoutOptions(layout, defaults) == defaults.cutoutCamera;
    }
    return true;
}

void LayoutEditing::pasteSettings(const SceneLayout& from, SceneLayout& onto) {
    onto.isDisabled = from.isDisabled;
    onto.cameraOverlay = from.cameraOverlay;
    onto.splitScreen = from.splitScreen;
}

}  // namespace tavrin
