#pragma once

#include <string>
#include <string_view>

#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Foundation/Point01.h"

namespace tavrin {

struct CameraOverlayLayout {
    // (1, 1) is the bottom right corner.
    Point01 overlayCameraPosition01 = {1, 1};
    double overlayCameraSizeRatio01 = 0.25;
    double overlayCameraPaddingRatio01 = 0.5;
    double overlayCameraAspectRatio = 1;
    double overlayZoomedCameraScale = 0.8;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("overlayCameraPosition01", self.overlayCameraPosition01);
        visit("overlayCameraSizeRatio01", self.overlayCameraSizeRatio01);
        visit("overlayCameraPaddingRatio01", self.overlayCameraPaddingRatio01);
        visit("overlayCameraAspectRatio", self.overlayCameraAspectRatio);
        visit("overlayZoomedCameraScale", self.overlayZoomedCameraScale);
    }
    TAVRIN_JSON_FIELDS(CameraOverlayLayout)
    bool operator==(const CameraOverlayLayout&) const = default;
};

struct SplitScreenLayout {
    // "auto" splits side by side on a stage at least as wide as high, "horizontal" always side by side, any
    // other text stacks.
    static constexpr std::string_view autoDirection = "auto";
    static constexpr std::string_view horizontalDirection = "horizontal";
    static constexpr std::string_view verticalDirection = "vertical";

    std::string splitDirection = std::string(autoDirection);
    bool splitFlip = false;
    // Absent: the stage layout chooses.
    Nullable<double> splitScreenRatio01;
    // Apply the project's output padding to this layout.
    bool enablePadding = false;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("splitDirection", self.splitDirection);
        visit("splitFlip", self.splitFlip);
        visit("splitScreenRatio01", self.splitScreenRatio01);
        visit("enablePadding", self.enablePadding);
    }
    TAVRIN_JSON_FIELDS(SplitScreenLayout)
    bool operator==(const SplitScreenLayout&) const = default;
};

struct CutoutCameraLayout {
    double cutoutCameraPositionX01 = 1;
    double cutoutCameraSizeRatio01 = 0.5;
    double cutoutCameraZoomedScale = 0.8;
    Nullable<double> cutoutCameraAspectRatio;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("cutoutCameraPositionX01", self.cutoutCameraPositionX01);
        visit("cutoutCameraSizeRatio01", self.cutoutCameraSizeRatio01);
        visit("cutoutCameraZoomedScale", self.cutoutCameraZoomedScale);
        visit("cutoutCameraAspectRatio", self.cutoutCameraAspectRatio);
    }
    TAVRIN_JSON_FIELDS(CutoutCameraLayout)
    bool operator==(const CutoutCameraLayout&) const = default;
};

// The project's default camera layout: the type where no layout range applies, and the options a range's own
// options are resolved against. The type text is kept as read (the scene layout types).
struct DefaultLayoutConfig {
    std::string type = "camera-overlay";
    CameraOverlayLayout cameraOverlay;
    SplitScreenLayout splitScreen;
    CutoutCameraLayout cutoutCamera;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("type", self.type);
        visit("cameraOverlay", self.cameraOverlay);
        visit("splitScreen", self.splitScreen);
        visit("cutoutCamera", self.cutoutCamera);
    }
    TAVRIN_JSON_FIELDS(DefaultLayoutConfig)
    bool operator==(const DefaultLayoutConfig&) const = default;
};

}  // namespace tavrin
