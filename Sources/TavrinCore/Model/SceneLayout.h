#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Foundation/Point01.h"
#include "TavrinCore/Foundation/ShortID.h"
#include "TavrinCore/Foundation/SourceRangeItem.h"

namespace tavrin {

// One item of a scene's layout track: how camera and screen share the frame over a range of source time.
// Each options field overrides the default layout's settings of the same names; the fields are independent
// of `type` and kept whatever it is.
struct SceneLayout {
    // Texts of `type`; any other text is drawn as a camera overlay and written back unchanged.
    static constexpr std::string_view cameraOverlayType = "camera-overlay";
    static constexpr std::string_view splitScreenType = "split-screen";
    static constexpr std::string_view cutoutCameraType = "cutout-camera";
    static constexpr std::string_view fullscreenCameraType = "fullscreen-camera";
    static constexpr std::string_view screenOnlyType = "screen-only";

    struct OverlayOptions {
        std::optional<Point01> overlayCameraPosition01;
        std::optional<double> overlayCameraSizeRatio01;
        std::optional<double> overlayCameraPaddingRatio01;
        std::optional<double> overlayCameraAspectRatio;
        std::optional<double> overlayZoomedCameraScale;

        OverlayOptions() = default;
        explicit OverlayOptions(std::optional<Point01> position) : overlayCameraPosition01(position) {}

        template <class Self, class Visit>
        static void forEachField(Self& self, Visit&& visit) {
            visit("overlayCameraPosition01", self.overlayCameraPosition01);
            visit("overlayCameraSizeRatio01", self.overlayCameraSizeRatio01);
            visit("overlayCameraPaddingRatio01", self.overlayCameraPaddingRatio01);
            visit("overlayCameraAspectRatio", self.overlayCameraAspectRatio);
            visit("overlayZoomedCameraScale", self.overlayZoomedCameraScale);
        }
        TAVRIN_JSON_FIELDS(OverlayOptions)
        bool operator==(const OverlayOptions&) const = default;
    };

    struct SplitOptions {
        // "auto", "horizontal" or "vertical", kept as read.
        std::optional<std::string> splitDirection;
        std::optional<bool> splitFlip;
        std::optional<double> splitScreenRatio01;
        std::optional<bool> enablePadding;

        template <class Self, class Visit>
        static void forEachField(Self& self, Visit&& visit) {
            visit("splitDirection", self.splitDirection);
            visit("splitFlip", self.splitFlip);
            visit("splitScreenRatio01", self.splitScreenRatio01);
            visit("enablePadding", self.enablePadding);
        }
        TAVRIN_JSON_FIELDS(SplitOptions)
        bool operator==(const SplitOptions&) const = default;
    };

    struct CutoutOptions {
        std::optional<double> cutoutCameraPositionX01;
        std::optional<double> cutoutCameraSizeRatio01;
        std::optional<double> cutoutCameraZoomedScale;

        CutoutOptions() = default;
        explicit CutoutOptions(std::optional<double> positionX01) : cutoutCameraPositionX01(positionX01) {}

        template <class Self, class Visit>
        static void forEachField(Self& self, Visit&& visit) {
            visit("cutoutCameraPositionX01", self.cutoutCameraPositionX01);
            visit("cutoutCameraSizeRatio01", self.cutoutCameraSizeRatio01);
            visit("cutoutCameraZoomedScale", self.cutoutCameraZoomedScale);
        }
        TAVRIN_JSON_FIELDS(CutoutOptions)
        bool operator==(const CutoutOptions&) const = default;
    };

    // A marker that holds nothing: any value that is not null reads as present; written as an empty object.
    struct NoOptions {
        static constexpr bool jsonAcceptsAnyKind = true;
        static NoOptions decode(const JSONDecoder&) { return {}; }
        JSONTree encode() const { return JSONTree::object(); }
        bool operator==(const NoOptions&) const = default;
    };

    std::string id;
    bool isDisabled = false;
    double sourceStartMs = 0;
    double sourceEndMs = 0;
    std::string type = std::string(cameraOverlayType);
    std::optional<OverlayOptions> cameraOverlay;
    std::optional<SplitOptions> splitScreen;
    std::optional<CutoutOptions> cutoutCamera;
    std::optional<NoOptions> fullscreenCamera;
    std::optional<NoOptions> screenOnly;
    std::optional<std::int64_t> version;

    SceneLayout() = default;
    SceneLayout(std::string id, bool isDisabled, double sourceStartMs, double sourceEndMs, std::string type,
                std::optional<OverlayOptions> cameraOverlay)
        : id(std::move(id)),
          isDisabled(isDisabled),
          sourceStartMs(sourceStartMs),
          sourceEndMs(sourceEndMs),
          type(std::move(type)),
          cameraOverlay(std::move(cameraOverlay)) {}

    // Start inclusive, end exclusive; enabled or not.
    bool contains(double sourceMs) const { return sourceStartMs <= sourceMs && sourceMs < sourceEndMs; }

    // Lenient: missing keys take defaults and a bad options object or version is dropped. A layout stored without
    // an identifier gets a fresh one on every read, until it is saved.
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        using namespace jsonfields;
        visit("id", self.id, orElse(ShortID::make));
        visit("isDisabled", self.isDisabled, orDefault);
        visit("sourceStartMs", self.sourceStartMs, orDefault);
        visit("sourceEndMs", self.sourceEndMs, orDefault);
        visit("type", self.type, orDefault);
        visit("cameraOverlay", self.cameraOverlay, lenient);
        visit("splitScreen", self.splitScreen, lenient);
        visit("cutoutCamera", self.cutoutCamera, lenient);
        visit("fullscreenCamera", self.fullscreenCamera);
        visit("screenOnly", self.screenOnly);
        visit("version", self.version, lenient);
    }
    TAVRIN_JSON_FIELDS(SceneLayout)

    bool operator==(const SceneLayout&) const = default;
};

static_assert(SourceRangeItem<SceneLayout>);

}  // namespace tavrin
