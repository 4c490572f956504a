#include "TavrinCore/Model/SceneLayout.h"

#include "TavrinCore/Foundation/ShortID.h"

namespace tavrin {

SceneLayout::OverlayOptions SceneLayout::OverlayOptions::decode(const JSONDecoder& decoder) {
    OverlayOptions options;
    options.overlayCameraPosition01 = decoder.optional<Point01>("overlayCameraPosition01");
    options.overlayCameraSizeRatio01 = decoder.optional<double>("overlayCameraSizeRatio01");
    options.overlayCameraPaddingRatio01 = decoder.optional<double>("overlayCameraPaddingRatio01");
    options.overlayCameraAspectRatio = decoder.optional<double>("overlayCameraAspectRatio");
    options.overlayZoomedCameraScale = decoder.optional<double>("overlayZoomedCameraScale");
    return options;
}

JSONTree SceneLayout::OverlayOptions::encode() const {
    JSONObjectEncoder encoder;
    encoder.optional("overlayCameraPosition01", overlayCameraPosition01);
    encoder.optional("overlayCameraSizeRatio01", overlayCameraSizeRatio01);
    encoder.optional("overlayCameraPaddingRatio01", overlayCameraPaddingRatio01);
    encoder.optional("overlayCameraAspectRatio", overlayCameraAspectRatio);
    encoder.optional("overlayZoomedCameraScale", overlayZoomedCameraScale);
    return std::move(encoder).tree();
}

SceneLayout::SplitOptions SceneLayout::SplitOptions::decode(const JSONDecoder& decoder) {
    SplitOptions options;
    options.splitDirection = decoder.optional<std::string>("splitDirection");
    options.splitFlip = decoder.optional<bool>("splitFlip");
    options.splitScreenRatio01 = decoder.optional<double>("splitScreenRatio01");
    options.enablePadding = decoder.optional<bool>("enablePadding");
    return options;
}

JSONTree SceneLayout::SplitOptions::encode() const {
    JSONObjectEncoder encoder;
    encoder.optional("splitDirection", splitDirection);
    encoder.optional("splitFlip", splitFlip);
    encoder.optional("splitScreenRatio01", splitScreenRatio01);
    encoder.optional("enablePadding", enablePadding);
    return std::move(encoder).tree();
}

SceneLayout::CutoutOptions SceneLayout::CutoutOptions::decode(const JSONDecoder& decoder) {
    CutoutOptions options;
    options.cutoutCameraPositionX01 = decoder.optional<double>("cutoutCameraPositionX01");
    options.cutoutCameraSizeRatio01 = decoder.optional<double>("cutoutCameraSizeRatio01");
    options.cutoutCameraZoomedScale = decoder.optional<double>("cutoutCameraZoomedScale");
    return options;
}

JSONTree SceneLayout::CutoutOptions::encode() const {
    JSONObjectEncoder encoder;
    encoder.optional("cutoutCameraPositionX01", cutoutCameraPositionX01);
    encoder.optional("cutoutCameraSizeRatio01", cutoutCameraSizeRatio01);
    encoder.optional("cutoutCameraZoomedScale", cutoutCameraZoomedScale);
    return std::move(encoder).tree();
}

SceneLayout SceneLayout::decode(const JSONDecoder& decoder) {
    SceneLayout layout;
    // A layout stored without an identifier gets a fresh one on every read, until it is saved.
    auto id = decoder.optional<std::string>("id");
    layout.id = id ? std::move(*id) : ShortID::make();
    layout.isDisabled = decoder.value<bool>("isDisabled", false);
    layout.sourceStartMs = decoder.value<double>("sourceStartMs", 0);
    layout.sourceEndMs = decoder.value<double>("sourceEndMs", 0);
    layout.type = decoder.value<std::string>("type", std::string(cameraOverlayType));
    layout.cameraOverlay = decoder.lenient<OverlayOptions>("cameraOverlay");
    layout.splitScreen = decoder.lenient<SplitOptions>("splitScreen");
    layout.cutoutCamera = decoder.lenient<CutoutOptions>("cutoutCamera");
    layout.fullscreenCamera = decoder.optional<NoOptions>("fullscreenCamera");
    layout.screenOnly = decoder.optional<NoOptions>("screenOnly");
    layout.version = decoder.lenient<std::int64_t>("version");
    return layout;
}

JSONTree SceneLayout::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("id", id);
    encoder.required("isDisabled", isDisabled);
    encoder.required("sourceStartMs", sourceStartMs);
    encoder.required("sourceEndMs", sourceEndMs);
    encoder.required("type", type);
    encoder.optional("cameraOverlay", cameraOverlay);
    encoder.optional("splitScreen", splitScreen);
    encoder.optional("cutoutCamera", cutoutCamera);
    encoder.optional("fullscreenCamera", fullscreenCamera);
    encoder.optional("screenOnly", screenOnly);
    encoder.optional("version", version);
    return std::move(encoder).tree();
}

}  // namespace tavrin
