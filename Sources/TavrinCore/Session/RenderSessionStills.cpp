#include <cmath>

#include "TavrinCore/Assets/AssetLibrary.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Render/BackgroundPicture.h"
#include "TavrinCore/Render/GPU/GPURenderer.h"
#include "TavrinCore/Session/RenderSession.h"

namespace tavrin {

namespace {

void requireFinite(double sourceMs) {
    if (!std::isfinite(sourceMs)) {
        throw StudioError::render("the source time is not a finite number");
    }
}

// Both numbers and equal.
bool sameTime(double a, double b) {
    return !std::isnan(a) && !std::isnan(b) && a == b;
}

}  // namespace

FrameCompositor::Pictures RenderSession::pictures(const GPUImage& screen, const GPUImage& camera,
                                                  const ProjectConfig& drawn) {
    const BackgroundConfig& background = drawn.styles.background;
    if (backgroundPictureKey_ != background) {
        backgroundPicture_ = BackgroundPicture::resolve(background, doc_->path(), AssetLibrary::shared());
        backgroundPictureKey_ = background;
    }
    FrameCompositor::Pictures pictures;
    pictures.screen = screen;
    pictures.videoSize = media_.videoSize;
    if (!drawn.camera.hide) {
        pictures.camera = camera;
    }
    pictures.backgroundPicture = backgroundPicture_;
    pictures.projectKey = doc_->path().string();
    return pictures;
}

QImage RenderSession::rasterised(const GPUImage& image, const FrameLayout& layout) {
    const Rect canvas(0, 0, layout.canvas.width, layout.canvas.height);
    QImage bitmap = image.isEmpty() ? QImage() : compositor().renderer().readImage(image, canvas);
    if (bitmap.isNull() || bitmap.width() < 1 || bitmap.height() < 1) {
        throw StudioError::render("createCGImage failed");
    }
    return bitmap;
}

QImage RenderSession::renderStill(double sourceMs, double outputHeight) {
    requireFinite(sourceMs);
    if (!std::isfinite(outputHeight) || !(outputHeight >= 1)) {
        throw StudioError::render("the output height is not a positive number");
    }
    // 1, 2. The analyses a still draws with.
    prepareMesh();
    if (prepareCutout()) {
        rebuildMotion(false);
    }
    prepareFaceTrack();
    rebuildMeshTrack();

    // 3 to 7. Pictures, layout and the state of the time; covers follow the time the picture shows.
    const ShownFrame shown = sourceFrameShown(sourceMs);
    const FrameLayout frameLayout = layout(outputHeight);
    const GPUImage camera = cameraFrame(sourceMs);
    FrameState state = frameState(sourceMs, frameLayout, false);
    if (!sameTime(shown.shownMs, sourceMs)) {
        state.autoCovers = autoCoverRects(shown.shownMs);
    }

    // 8 to 11.
    const ProjectConfig drawn = config();
    const GPUImage screen = screenFrame(shown.image, sourceMs);
    const GPUImage composed = compositor().compose(pictures(screen, camera, drawn), drawn, frameLayout, state);
    return rasterised(composed, frameLayout);
}

RenderSession::RestStill RenderSession::restStill(double sourceMs, double outputHeight) {
    requireFinite(sourceMs);
    if (!std::isfinite(outputHeight) || !(outputHeight >= 1)) {
        throw StudioError::render("the output height is not a positive number");
    }
    const GPUImage image = sourceFrame(sourceMs);
    const FrameLayout frameLayout = layout(outputHeight);
    const FrameState state = frameState(sourceMs, frameLayout, true);
    ProjectConfig rest = config();
    rest.styles.shadow.intensity = 0;
    const GPUImage screen = screenFrame(image, sourceMs);
    const GPUImage composed = compositor().compose(pictures(screen, GPUImage(), rest), rest, frameLayout, state);

    const Rect placed = state.geometry ? state.geometry->screen : frameLayout.screen;
    RestStill still;
    still.image = rasterised(composed, frameLayout);
    const Size canvas = frameLayout.canvas;
    still.screen01 = Rect(placed.minX() / canvas.width, placed.minY() / canvas.height, placed.width() / canvas.width,
                          placed.height() / canvas.height);
    return still;
}

GPUImage RenderSession::render(const GPUImage& frame, double sourceMs, const FrameLayout& layout,
                               const GPUImage& cameraFrame, std::optional<double> sharpening, bool plainScreen,
                               bool shadow, std::optional<double> coversAtMs) {
    FrameState state = frameState(sourceMs, layout, plainScreen);
    if (coversAtMs && !sameTime(*coversAtMs, sourceMs)) {
        state.autoCovers = autoCoverRects(*coversAtMs);
    }
    if (sharpening) {
        state.upscaleSharpening = *sharpening;
    }
    ProjectConfig drawn = config();
    if (!shadow) {
        drawn.styles.shadow.intensity = 0;
    }
    return compositor().compose(pictures(screenFrame(frame, sourceMs), cameraFrame, drawn), drawn, layout, state);
}

}  // namespace tavrin
