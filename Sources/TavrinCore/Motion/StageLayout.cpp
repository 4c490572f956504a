#include "TavrinCore/Motion/StageLayout.h"

#include <algorithm>

#include "TavrinCore/Model/FrameLayout.h"
#include "TavrinCore/Model/LayoutEditing.h"

namespace tavrin {

namespace {

constexpr Point center{0.5, 0.5};

// A rectangle of a size placed inside a container at an anchor ((0, 0) top left, (1, 1) bottom right).
Rect placed(Size size, const Rect& container, Point anchor) {
    return Rect(container.minX() + anchor.x * (container.width() - size.width),
                container.minY() + anchor.y * (container.height() - size.height), size.width, size.height);
}

// A camera of aspect ratio fitted, without upscaling, into a side × side square.
Size fittedSquare(double side, double aspect) {
    return aspect >= 1 ? Size{side, side / aspect} : Size{side * aspect, side};
}

Point anchorOf(StageLayout::Side side) {
    switch (side) {
        case StageLayout::Side::left:
            return {0, 0.5};
        case StageLayout::Side::right:
            return {1, 0.5};
        case StageLayout::Side::top:
            return {0.5, 0};
        case StageLayout::Side::bottom:
            return {0.5, 1};
    }
    return center;
}

}  // namespace

double StageLayout::splitAutoAspect(double padding, double screenAspect) {
    const double p = padding;
    const double innerWidth = 1920 - 3 * 1080 * p;
    const double innerHeight = 1080 - 2 * 1080 * p;
    const double column = (innerWidth - screenAspect * innerHeight) / innerHeight;
    if (column >= 0.4 && column <= 16.0 / 9) {
        return 16.0 / 9;
    }
    return std::clamp((1000 * screenAspect + 562.5 + 3000 * p) / (1000 + 2000 * p), 1.0, 2.4);
}

double StageLayout::stageAspect(const Inputs& inputs, const DefaultLayoutConfig& defaultLayout) {
    if (const auto ratio = FrameLayout::parseRatio(inputs.output.aspectRatio)) {
        return *ratio;
    }
    if (defaultLayout.type == SceneLayout::splitScreenType && inputs.cameraSourceAspect) {
        const double padding = defaultLayout.splitScreen.enablePadding ? inputs.output.paddingRatio01 : 0;
        return splitAutoAspect(padding, inputs.source.width / std::max(1.0, inputs.source.height));
    }
    const Rect padded = Rect(0, 0, inputs.source.width, inputs.source.height).padByRatio(inputs.output.paddingRatio01);
    return padded.width() / padded.height();
}

StageGeometry StageLayout::screenOnly(const Inputs& inputs, const Rect& stage) {
    const Rect area = stage.padByRatio(-inputs.output.paddingRatio01);
    StageGeometry geometry;
    geometry.screen = Rect(0, 0, inputs.source.width, inputs.source.height).fitInside(area, center, true);
    return geometry;
}

Rect StageLayout::cameraRect(const Rect& area, Side side, std::optional<double> length, bool honorsLength) {
    Size size;
    if (side == Side::left || side == Side::right) {
        const double fallback = 0.5 * area.height();
        double width = fallback;
        if (length) {
            width = honorsLength ? (*length > 0 ? *length : fallback) : (*length / area.height() > 0.4 ? *length : fallback);
        }
        size = {width, area.height()};
    } else {
        const double fallback = area.width() / 2.5;
        double height = fallback;
        if (length) {
            height = honorsLength ? (*length > 0 ? *length : fallback) : (area.width() / *length < 2.5 ? *length : fallback);
        }
        size = {area.width(), height};
    }
    return placed(size, area, anchorOf(side));
}

StageLayout::SplitParts StageLayout::splitParts(const Rect& area, double padding, double screenAspect,
                                                bool horizontal, bool flip, std::optional<double> ratio) {
    const double gap = padding;
    const Side side = horizontal ? (flip ? Side::left : Side::right) : (flip ? Side::top : Side::bottom);
    double length = 0;
    bool honoured = ratio.has_value();
    if (horizontal) {
        length = ratio ? (1 - *ratio) * (area.width() - gap) : area.width() - gap - screenAspect * area.height();
    } else {
        length = ratio ? (1 - *ratio) * (area.height() - gap) : 0.5 * (area.height() - gap);
    }
    SplitParts parts;
    parts.camera = cameraRect(area, side, length, honoured);
    if (horizontal) {
        parts.slot = placed({area.width() - gap - parts.camera.width(), area.height()}, area, {flip ? 1.0 : 0.0, 0.5});
    } else {
        parts.slot = placed({area.width(), area.height() - gap - parts.camera.height()}, area, {0.5, flip ? 1.0 : 0.0});
    }
    // The screen covers its slot and is cropped by it on one axis whenever the aspects differ.
    const double width = std::max(parts.slot.width(), parts.slot.height() * screenAspect);
    const double height = width / screenAspect;
    parts.screen = Rect(parts.slot.midX() - width / 2, parts.slot.midY() - height / 2, width, height);
    return parts;
}

StageGeometry StageLayout::split(const Inputs& inputs, const Rect& stage, const SplitScreenLayout& options) {
    const bool horizontal =
        (options.splitDirection == SplitScreenLayout::autoDirection && stage.width() / stage.height() >= 1) ||
        options.splitDirection == SplitScreenLayout::horizontalDirection;
    const double p = options.enablePadding ? inputs.output.paddingRatio01 : 0;
    const Rect area = stage.padByRatio(-p);
    const double gap = area.minX() - stage.minX();
    const SplitParts parts =
        splitParts(area, gap, inputs.source.width / std::max(1.0, inputs.source.height), horizontal,
                   options.splitFlip, options.splitScreenRatio01.value);
    StageGeometry geometry;
    geometry.screen = parts.screen;
    geometry.screenClip = parts.slot;
    geometry.camera = parts.camera;
    geometry.cameraRadius = p > 0 ? inputs.screenRadius : 0;
    geometry.allowsScreenRadius = p > 0;
    return geometry;
}

StageGeometry StageLayout::overlay(const Inputs& inputs, const Rect& stage, const CameraOverlayLayout& options,
                                   bool zoomed) {
    StageGeometry geometry = screenOnly(inputs, stage);
    const double f = zoomed ? 0.5 : 1;
    const double k = zoomed ? options.overlayZoomedCameraScale : 1;
    const double margin =
        (options.overlayCameraPaddingRatio01 * (std::max(0.1, inputs.output.paddingRatio01) - 0.025) + 0.025) * f;
    const Rect cameraArea = stage.padByRatio(-margin);
    const double side = k * std::min(stage.width(), stage.height()) * options.overlayCameraSizeRatio01;
    const Size size = fittedSquare(side, options.overlayCameraAspectRatio);
    const Rect camera =
        placed(size, cameraArea, {options.overlayCameraPosition01.x, options.overlayCameraPosition01.y});
    geometry.camera = camera;
    geometry.cameraRadius = std::min(camera.width(), camera.height()) * inputs.cameraBorderRadiusRatio01;
    return geometry;
}

StageGeometry StageLayout::cutout(const Inputs& inputs, const Rect& stage, const CutoutCameraLayout& options,
                                  bool zoomed) {
    StageGeometry geometry = screenOnly(inputs, stage);
    const double aspect = options.cutoutCameraAspectRatio.value.value_or(inputs.cameraSourceAspect.value_or(1));
    const double side = std::min(stage.width(), stage.height()) * options.cutoutCameraSizeRatio01 *
                        (zoomed ? options.cutoutCameraZoomedScale : 1);
    const Size size = fittedSquare(side, aspect);
    const Rect area = stage.padByRatio(-inputs.output.paddingRatio01);
    // The person stands on the stage's lower edge, not the padded area's.
    Rect camera(area.minX() + (area.width() - size.width) * options.cutoutCameraPositionX01,
                stage.maxY() - size.height, size.width, size.height);
    if (inputs.cutoutSpan) {
        // The visible person, not the rectangle, is positioned within the padded area.
        camera = inputs.cutoutSpan->placing(camera, inputs.cameraSourceAspect.value_or(aspect), area,
                                            options.cutoutCameraPositionX01);
    }
    geometry.camera = camera;
    geometry.cameraRadius = 0;
    geometry.isCutout = true;
    return geometry;
}

CameraOverlayLayout StageLayout::overlayOptions(const DefaultLayoutConfig& defaults, const SceneLayout* scene) {
    return scene == nullptr ? defaults.cameraOverlay : LayoutEditing::overlayOptions(*scene, defaults);
}

CutoutCameraLayout StageLayout::cutoutOptions(const DefaultLayoutConfig& defaults, const SceneLayout* scene) {
    return scene == nullptr ? defaults.cutoutCamera : LayoutEditing::cutoutOptions(*scene, defaults);
}

StageGeometry StageLayout::geometry(const Inputs& inputs, const Rect& stage, std::string_view type,
                                    const DefaultLayoutConfig& defaults, const SceneLayout* scene, bool zoomed) {
    if (!inputs.cameraSourceAspect || type == SceneLayout::screenOnlyType) {
        return screenOnly(inputs, stage);
    }
    if (type == SceneLayout::fullscreenCameraType) {
        StageGeometry geometry = screenOnly(inputs, stage);
        geometry.camera = stage;
        geometry.cameraRadius = 0;
        geometry.hidesScreen = true;
        return geometry;
    }
    if (type == SceneLayout::splitScreenType) {
        const SplitScreenLayout& options = defaults.splitScreen;
        const StageGeometry plain = split(inputs, stage, options);
        if (!zoomed) {
            return plain;
        }
        // While zoomed, the split becomes a large corner camera on the camera's side over a full screen.
        const Rect camera = *plain.camera;
        CameraOverlayLayout corner;
        if (camera.width() >= stage.width() - 1) {
            corner.overlayCameraPosition01 = {1, camera.midY() < stage.midY() ? 0.0 : 1.0};
        } else {
            corner.overlayCameraPosition01 = {camera.midX() < stage.midX() ? 0.0 : 1.0, 1};
        }
        corner.overlayCameraSizeRatio01 = 0.5;
        corner.overlayCameraPaddingRatio01 = 0.5;
        corner.overlayCameraAspectRatio = std::clamp(camera.width() / camera.height(), 0.5625, 16.0 / 9);
        corner.overlayZoomedCameraScale = 1;
        Inputs padded = inputs;
        padded.output.paddingRatio01 = options.enablePadding ? inputs.output.paddingRatio01 : 0;
        return overlay(padded, stage, corner, false);
    }
    if (type == SceneLayout::cutoutCameraType) {
        return cutout(inputs, stage, cutoutOptions(defaults, scene), zoomed);
    }
    return overlay(inputs, stage, overlayOptions(defaults, scene), zoomed);
}

}  // namespace tavrin
