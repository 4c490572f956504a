#include <cmath>

#include "TavrinCore/Captions/CaptionRenderer.h"
#include "TavrinCore/Model/FrameLayout.h"
#include "TavrinCore/Model/ProjectConfig.h"
#include "TavrinCore/Render/CameraLayer.h"
#include "TavrinCore/Render/CameraZoom.h"
#include "TavrinCore/Render/ClickEffects.h"
#include "TavrinCore/Render/DirectionalShadow.h"
#include "TavrinCore/Render/FrameCompositor.h"
#include "TavrinCore/Render/KeyCaps.h"
#include "TavrinCore/Render/LoupeRenderer.h"
#include "TavrinCore/Render/MaskRenderer.h"
#include "TavrinCore/Render/RoundedRectImage.h"
#include "TavrinCore/Render/ScreenLayer.h"
#include "TavrinCore/Render/WindowCorners.h"

namespace tavrin {

namespace {

Rect flipOnCanvas(const Rect& r, const Size& canvas) {
    return ImageRect::flipped(r, canvas.height);
}

// A rect in stage units on the canvas.
Rect fromStage(const Rect& r, double u, double stageX) {
    return Rect(r.minX() * u + stageX, r.minY() * u, r.width() * u, r.height() * u);
}

// The rect magnified by z about c.
Rect magnified(const Rect& r, Point c, double z) {
    return Rect(c.x + (r.minX() - c.x) * z, c.y + (r.minY() - c.y) * z, r.width() * z, r.height() * z);
}

// The device's screen opening inside a rect that holds the device picture; the rect itself without a device.
Rect openingOf(const Rect& r, const DeviceFrames::Frame* device) {
    if (!device || !(device->size.width > 0)) {
        return r;
    }
    const double k = r.width() / device->size.width;
    const Rect& hole = device->hole;
    return Rect(r.minX() + hole.minX() * k, r.minY() + hole.minY() * k, hole.width() * k, hole.height() * k);
}

bool coversWholeRecording(const Rect01& crop) {
    return crop.x < 0.002 && crop.y < 0.002 && crop.x + crop.width > 0.998 && crop.y + crop.height > 0.998;
}

// The frosted caption box: the frame under it blurred, saturated and tinted.
constexpr double materialBlurSigma = 24;
constexpr float materialSaturation = 1.6f;
constexpr double boxShadowAlpha = 0.14;
constexpr double boxShadowOffset = 3;
constexpr double boxShadowSigma = 8;

GPUImage saturated(const GPUImage& image, float s) {
    // Luminance weights of the picture's primaries.
    const float wr = 0.2125f, wg = 0.7154f, wb = 0.0721f;
    ColorMatrix m;
    m.r = {wr * (1 - s) + s, wg * (1 - s), wb * (1 - s), 0};
    m.g = {wr * (1 - s), wg * (1 - s) + s, wb * (1 - s), 0};
    m.b = {wr * (1 - s), wg * (1 - s), wb * (1 - s) + s, 0};
    return image.colorMatrix(m).colorClamped({0, 0, 0, 0}, {1, 1, 1, 1});
}

}  // namespace

struct FrameCompositor::CaptionPlan {
    CaptionFrame frame;
    Size stage;
    Size canvas;
    CaptionRenderer::Plan plan;
};

// Made here, where every layer's type is complete.
FrameCompositor::FrameCompositor(std::shared_ptr<GPURenderer> renderer)
    : renderer_(std::move(renderer)),
      shadowCache_(std::make_unique<LayerCache<ShadowKey>>()),
      screenLayer_(std::make_unique<ScreenLayer>(renderer_)),
      cameraLayer_(std::make_unique<CameraLayer>(renderer_)) {}

FrameCompositor::~FrameCompositor() = default;

std::optional<double> FrameCompositor::windowCornerRadius(const GPUImage& frame, const std::string& projectKey) {
    if (windowCornerCache_ && windowCornerCache_->first == projectKey) {
        return windowCornerCache_->second;
    }
    std::optional<double> radius;
    try {
        radius = WindowCorners::radius(frame, *renderer_);
    } catch (const StudioError&) {
        radius.reset();
    }
    ++cornerMeasurements_;
    windowCornerCache_.emplace(projectKey, radius);
    return radius;
}

GPUImage FrameCompositor::frost(const GPUImage& backdrop, double sigma, const Rect& canvas) {
    return frost_.getWhenSettled(FrostKey{backdrop.node(), sigma, canvas}, *renderer_, canvas,
                                 [&] { return backdrop.clampedToExtent().gaussianBlurred(sigma).cropped(canvas); });
}

GPUImage FrameCompositor::compose(const Pictures& pictures, const ProjectConfig& config, const FrameLayout& layout,
                                  const FrameState& state) {
    const Size canvas = layout.canvas;
    const Rect canvasRect(0, 0, canvas.width, canvas.height);
    if (!(canvas.width >= 1) || !(canvas.height >= 1) || !std::isfinite(canvas.width) ||
        !std::isfinite(canvas.height)) {
        return {};
    }
    const double u = canvas.height / 1080;
    const Size video = pictures.videoSize;
    const Rect01 crop = state.crop01 ? *state.crop01 : config.crop.rect01;
    const double cropW = video.width * crop.width;
    const double stageX = state.zoom ? (canvas.width - state.zoomStageWidth * u) / 2 : 0;
    const double stageW = state.zoom ? state.zoomStageWidth * u : canvas.width;
    const Rect stage(stageX, 0, stageW, canvas.height);
    const std::optional<StageGeometry>& geometry = state.geometry;
    const Rect restRect = geometry ? geometry->screen : layout.screen;
    const DeviceFrames::Frame* device =
        state.device && state.device->size.width > 0 && state.device->size.height > 0 ? &*state.device : nullptr;

    // 1. Covers and masks on the recording.
    const GPUImage covered = MaskRenderer::applyCovers(state.autoCovers, pictures.screen, *renderer_);
    const GPUImage masked = state.masks.empty() ? covered : MaskRenderer::apply(state.masks, covered, video);

    // 2, 3. Background, with the blurred recording when the setting asks for it.
    const BackgroundConfig& backgroundConfig = config.styles.background;
    GPUImage recording;
    if (backgroundConfig.isNone() && backgroundConfig.noneFill && backgroundConfig.noneFill->blurRecording) {
        const Rect part(video.width * crop.x, (1 - crop.y - crop.height) * video.height, video.width * crop.width,
                        video.height * crop.height);
        recording = masked.cropped(part).translated(-part.minX(), -part.minY());
    }
    const GPUImage background = this->background(backgroundConfig, canvas, pictures.backgroundPicture, state.mesh,
                                                 recording.isEmpty() ? nullptr : &recording);

    // 4. The zoom's backdrop.
    GPUImage backdrop = background;
    if (state.zoom) {
        const Rect b = flipOnCanvas(fromStage(state.zoom->backdrop, u, stageX), canvas);
        if (std::abs(b.width() - canvas.width) > 0.01 || std::abs(b.minX()) > 0.01 || std::abs(b.minY()) > 0.01) {
            backdrop = background.scaled(b.width() / canvas.width, b.height() / canvas.height)
                           .translated(b.minX(), b.minY())
                           .cropped(canvasRect);
        }
    }

    // 5 to 7. Screen, device and content rects and the corner radius.
    const Rect screenRect = state.zoom ? fromStage(state.zoom->screen, u, stageX) : restRect;
    const Rect deviceRect = FrameCompositor::deviceRect(screenRect, device);
    const Rect contentRect = openingOf(deviceRect, device);
    double baseRadius = 0;
    std::optional<double> windowRadius;
    if (!device) {
        if (!geometry || geometry->allowsScreenRadius) {
            baseRadius = config.styles.screenBorderRadius * layout.unit * radiusScale;
        }
        if (!state.crop01 && !state.takeWindows && coversWholeRecording(config.crop.rect01)) {
            windowRadius = windowCornerRadius(pictures.screen, pictures.projectKey);
        }
    }
    const double radius =
        windowRadius && cropW > 0 ? std::max(baseRadius, contentRect.width() / cropW * *windowRadius) : baseRadius;

    const std::optional<Rect> screenClip = geometry ? geometry->screenClip : std::nullopt;
    const bool hidden = geometry && geometry->hidesScreen;
    const double m = state.motionBlur;
    const bool sweeps = m > 0 && state.zoom && state.zoom->screenBlur > 0 && state.previousZoom;

    ScreenLayer& screen = *screenLayer_;
    ScreenLayer::Inputs screenInputs;
    screenInputs.screen = masked;
    screenInputs.windowRadius = windowRadius;
    screenInputs.sourceWidth = cropW;
    screenInputs.baseRadius = baseRadius;
    screenInputs.canvasHeight = canvas.height;
    screenInputs.videoSize = video;
    screenInputs.crop = crop;
    screenInputs.inset = config.styles.screenInset;
    if (!device) {
        screenInputs.takeWindows = state.takeWindows;
    }
    screenInputs.layoutUnit = layout.unit;
    screenInputs.stageUnit = u;
    screenInputs.stageX = stageX;
    screen.begin(state, std::move(screenInputs));

    GPUImage composition;
    if (hidden) {
        // 8. Only the backdrop.
        composition = backdrop;
    } else {
        // 9, 10. Clip and window shadow.
        const Rect clipRect = screenClip ? ImageRect::intersect(*screenClip, deviceRect) : deviceRect;
        ShadowInputs shadowInputs;
        shadowInputs.backdrop = backdrop;
        shadowInputs.deviceRect = deviceRect;
        shadowInputs.clipRect = clipRect;
        shadowInputs.screenRadius = radius;
        shadowInputs.stage = stage;
        shadowInputs.u = u;
        shadowInputs.layoutUnit = layout.unit;
        shadowInputs.restRect = restRect;
        shadowInputs.canvas = canvas;
        shadowInputs.crop = crop;
        shadowInputs.cropWidth = cropW;
        shadowInputs.screenContent = contentRect;
        shadowInputs.videoSize = video;
        const GPUImage shadowed = shadowedBackdrop(shadowInputs, config.styles.shadow, state);

        // 11. The screen, in one pass over the shadowed backdrop unless it sweeps.
        std::optional<GPUImage> swept;
        if (sweeps) {
            const Rect previous = fromStage(state.previousZoom->screen, u, stageX);
            const Rect from = previous.lerp(deviceRect, 1 - m);
            swept = screen.swept(from, deviceRect, [&](const Rect& r) { return screen.draw(r, screenClip, 1); });
        }
        composition =
            swept ? swept->cropped(canvasRect).composited(shadowed) : screen.draw(deviceRect, screenClip, 1, shadowed);
    }

    // 12. The whole-frame camera zoom.
    if (!state.zoom) {
        composition = CameraZoom::apply(composition, state,
                                        {canvas, contentRect, deviceRect, crop, config.output.avoidEmptyZoomArea});
    }

    // 13. The loupe.
    std::optional<LoupeUniforms> loupe;
    if (state.zoom && state.zoom->loupe.presence > 0.001 && state.zoom->loupe.radius > 0 && !hidden) {
        loupe = LoupeUniforms::make(state.zoom->loupe, contentRect, crop, video, canvas);
    }

    // 14. The camera, unless the loupe covers half of it or more.
    if (geometry && !pictures.camera.isEmpty() && geometry->camera && geometry->cameraOpacity > 0.001) {
        const Rect& cameraRect = *geometry->camera;
        const bool underLoupe =
            loupe && ClickEffects::circleCoverage(cameraRect, {loupe->centerX, loupe->centerY}, loupe->radius) >= 0.5;
        if (!underLoupe) {
            CameraLayer::Inputs in;
            in.rect = flipOnCanvas(cameraRect, canvas);
            in.geometry = &*geometry;
            in.state = &state;
            in.shadow = config.styles.shadow;
            in.u = layout.unit;
            in.canvas = canvasRect;
            in.stage = stage;
            in.stageUnit = u;
            in.matte = pictures.personMatte;
            const CameraLayer::Result camera = cameraLayer_->draw(pictures.camera, in);
            if (camera.shadow) {
                composition = DirectionalShadow::darken(composition, *camera.shadow);
            }
            if (!camera.layer.isEmpty()) {
                composition = camera.layer.composited(composition);
            }
        }
    }

    // 15. The lens over everything so far.
    if (loupe) {
        const Point c{loupe->centerX, loupe->centerY};
        const double z = loupe->zoom;
        const Rect dz = magnified(deviceRect, c, z);
        const std::optional<Rect> clipZ = screenClip ? std::optional<Rect>(magnified(*screenClip, c, z)) : std::nullopt;
        GPUImage content = screen.draw(dz, clipZ, z);
        if (sweeps && state.previousZoom) {
            const Rect previous = fromStage(state.previousZoom->screen, u, stageX);
            const Rect q = openingOf(previous, device);
            const LoupeState& before = state.previousZoom->loupe;
            const Point pc{q.minX() + (before.center.x - crop.x) / crop.width * q.width(),
                           q.minY() + (before.center.y - crop.y) / crop.height * q.height()};
            const Rect pz = magnified(previous, pc, std::max(0.05, before.zoom));
            const Rect from = pz.lerp(dz, 1 - m);
            if (auto sweptContent = screen.swept(from, dz, [&](const Rect& r) { return screen.draw(r, clipZ, z); })) {
                content = *sweptContent;
            }
        }
        const double sigma = std::max(0.5, state.zoomStageWidth * 0.005 * u * 0.5);
        composition = LoupeRenderer::apply(composition.cropped(canvasRect), content.cropped(canvasRect),
                                           frost(backdrop, sigma, canvasRect), *loupe);
    }

    // 16, 17. Key caps and captions.
    composition = keyCapsLayer(composition, state, canvas, config.captions.shortcutsSizeRatio);
    composition = captionsLayer(composition, state, canvas);
    return composition.cropped(canvasRect);
}

GPUImage FrameCompositor::keyCapsLayer(const GPUImage& composition, const FrameState& state, Size canvas,
                                       double sizeRatio) {
    if (!state.keys || !(state.keys->opacity > 0.001) || state.keys->keys.empty()) {
        return composition;
    }
    const FrameState::Keys& keys = *state.keys;
    const Rect area = Rect(0, 0, canvas.width, canvas.height).padByRatio(-0.05);
    const double h = sizeRatio * canvas.height;
    // The row's upload is kept with what the shared row is keyed by: the labels and the whole-pixel height.
    const double wholeHeight = std::isfinite(h) ? std::trunc(h) : 0;
    if (!keyCapCache_ || keyCapCache_->labels != keys.keys || keyCapCache_->wholeHeight != wholeHeight) {
        const QImage row = KeyCaps::shared().row(keys.keys, h);
        keyCapCache_.emplace(KeyCapRow{keys.keys, wholeHeight, row.isNull() ? GPUImage() : renderer_->upload(row)});
        ++keyCapUploads_;
    }
    const GPUImage& row = keyCapCache_->image;
    if (row.isEmpty()) {
        return composition;
    }
    const Size size = row.extent().size;
    const double s = size.width > 1 ? std::min(1.0, area.width() / size.width) : std::min(1.0, area.width());
    const double width = size.width * s;
    const double height = size.height * s;
    const double x = (canvas.width - width) / 2;
    const double y = area.minY() + (area.height() - height) * state.keysPositionY;
    const double drop = (1 - keys.appear) * (-0.33 * h);
    const GPUImage placed = row.scaled(s, s).translated(x, canvas.height - y - height + drop);
    return fade(placed, keys.opacity).composited(composition);
}

GPUImage FrameCompositor::captionsLayer(const GPUImage& composition, const FrameState& state, Size canvas) {
    if (!state.captions || !(state.captionStageSize.height > 0)) {
        return composition;
    }
    // A caption that stays the same keeps its plan.
    if (!captionPlan_ || captionPlan_->frame != *state.captions || captionPlan_->stage != state.captionStageSize ||
        captionPlan_->canvas != canvas) {
        captionPlan_ = std::make_unique<CaptionPlan>(
            CaptionPlan{*state.captions, state.captionStageSize, canvas,
                        CaptionRenderer::shared().plan(*state.captions, state.captionStageSize, canvas)});
    }
    const CaptionRenderer::Plan& plan = captionPlan_->plan;
    if (plan.isEmpty()) {
        return composition;
    }
    const Rect canvasRect(0, 0, canvas.width, canvas.height);
    GPUImage result = composition;
    if (plan.box && plan.box->opacity > 0.001) {
        const CaptionRenderer::Plan::Box& box = *plan.box;
        const Rect r = flipOnCanvas(box.rect, canvas);
        GPUImage drawn;
        if (box.isMaterial) {
            const GPUImage shape = RoundedRectImage::make(r, box.radius, 0, {1, 1, 1, 1});
            const GPUImage blurred = saturated(
                composition.clampedToExtent().gaussianBlurred(materialBlurSigma * plan.scale), materialSaturation);
            const LinearRGBA tint = box.isDark ? LinearRGBA::fromSRGB(0x1c / 255.0, 0x1c / 255.0, 0x1e / 255.0, 0.62)
                                               : LinearRGBA::fromSRGB(0xdc / 255.0, 0xdc / 255.0, 0xdc / 255.0, 0.5);
            const GPUImage material =
                GPUImage::color(tint).composited(blurred).cropped(r).blendedWithMask(GPUImage(), shape);
            const GPUImage shadow = RoundedRectImage::make(r.offsetBy(0, -boxShadowOffset * plan.scale), box.radius, 0,
                                                           {0, 0, 0, float(boxShadowAlpha)})
                                        .gaussianBlurred(std::max(0.5, boxShadowSigma * plan.scale));
            drawn = material.composited(shadow);
        } else {
            const RGB c = box.color;
            drawn = RoundedRectImage::make(r, box.radius, 0, LinearRGBA::fromSRGB(c.red, c.green, c.blue));
        }
        result = fade(drawn, box.opacity).cropped(canvasRect).composited(result);
    }
    for (auto& entry : captionWords_) {
        entry.second.used = false;
    }
    for (const CaptionRenderer::Plan::Word& word : plan.words) {
        if (!word.texture || word.texture->image.isNull() || !(word.opacity > 0.001) ||
            !(word.texture->size.width > 0) || !(word.texture->size.height > 0)) {
            continue;
        }
        auto found = captionWords_.find(word.texture.get());
        if (found == captionWords_.end()) {
            found = captionWords_
                        .emplace(word.texture.get(),
                                 CaptionWord{word.texture, renderer_->upload(word.texture->image), false})
                        .first;
            ++captionUploads_;
        }
        found->second.used = true;
        const CaptionRenderer::Texture& texture = *word.texture;
        const double sx = word.rect.width() / texture.size.width;
        const double sy = word.rect.height() / texture.size.height;
        const Rect target(word.rect.minX() - texture.border * sx, word.rect.minY() - texture.border * sy,
                          texture.image.width() * sx, texture.image.height() * sy);
        const Rect placedRect = flipOnCanvas(target, canvas);
        const GPUImage placed = found->second.image.scaled(sx, sy).translated(placedRect.minX(), placedRect.minY());
        result = fade(placed, word.opacity).composited(result);
    }
    // Words no longer shown are let go once there are many.
    if (captionWords_.size() > CaptionRenderer::cacheLimit) {
        std::erase_if(captionWords_, [](const auto& entry) { return !entry.second.used; });
    }
    return result;
}

}  // namespace tavrin
