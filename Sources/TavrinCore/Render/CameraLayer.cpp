#include "TavrinCore/Render/CameraLayer.h"

#include <cmath>

#include "TavrinCore/Render/FrameCompositor.h"
#include "TavrinCore/Render/RoundedRectImage.h"

namespace tavrin {

CameraLayer::CameraLayer(std::shared_ptr<GPURenderer> renderer) : renderer_(std::move(renderer)) {}

GPUImage CameraLayer::normalised(const GPUImage& picture, bool mirror) {
    const Rect e = picture.extent();
    if (ImageRect::isEmpty(e) || ImageRect::isInfinite(e)) {
        return {};
    }
    GPUImage moved = picture.translated(-e.minX(), -e.minY());
    if (mirror) {
        moved = moved.transformed(AffineTransform::scale(-1, 1).then(AffineTransform::translation(e.width(), 0)));
    }
    return moved;
}

GPUImage CameraLayer::fitted(const GPUImage& picture, const Rect& rect, const std::optional<Point>& focus) {
    const Rect e = picture.extent();
    if (ImageRect::isEmpty(e) || ImageRect::isEmpty(rect)) {
        return {};
    }
    const double cover = std::max(rect.width() / e.width(), rect.height() / e.height());
    const double s = focus ? 1.12 * cover : cover;
    Point wanted;
    if (focus) {
        // The focus is measured from the top; image y runs up.
        const Point f{focus->x, 1 - focus->y};
        wanted = {rect.midX() - f.x * e.width() * s, rect.midY() - f.y * e.height() * s};
    } else {
        wanted = {rect.midX() - e.width() * s / 2, rect.midY() - e.height() * s / 2};
    }
    const double x = std::min(rect.minX(), std::max(wanted.x, rect.maxX() - e.width() * s));
    const double y = std::min(rect.minY(), std::max(wanted.y, rect.maxY() - e.height() * s));
    return picture.transformed(AffineTransform::scale(s, s).then(AffineTransform::translation(x, y))).cropped(rect);
}

CameraLayer::Result CameraLayer::draw(const GPUImage& picture, const Inputs& in) {
    const FrameState& state = *in.state;
    const StageGeometry& geometry = *in.geometry;
    const Rect& rect = in.rect;
    GPUImage source = normalised(picture, state.mirrorCamera);
    if (source.isEmpty() || ImageRect::isEmpty(rect)) {
        return {};
    }
    const double opacity = geometry.cameraOpacity;
    const bool cutout = geometry.isCutout;
    if (cutout && !in.matte.isEmpty()) {
        // The matte is stretched over the picture, then mirrored with it.
        const Rect me = in.matte.extent();
        const Rect pe = source.extent();
        if (!ImageRect::isEmpty(me) && !ImageRect::isInfinite(me)) {
            const GPUImage matte = normalised(
                in.matte.translated(-me.minX(), -me.minY()).scaled(pe.width() / me.width(), pe.height() / me.height()),
                state.mirrorCamera);
            source = source.blendedWithMask(GPUImage(), matte);
        }
    }
    const GPUImage placed = fitted(source, rect, cutout ? std::nullopt : state.cameraFocus);

    const ShadowConfig& config = in.shadow;
    const bool castsShadow = rect.width() < in.canvas.width() - 1 && config.intensity > 0;
    std::optional<DirectionalShadow> directional;
    if (!state.legacyStyle && castsShadow && config.isDirectional && in.stageUnit > 0) {
        directional =
            DirectionalShadow::make(config, rect, cutout ? 0 : geometry.cameraRadius, in.stage, in.stageUnit, 1);
    }
    if (cutout) {
        Result result{FrameCompositor::fade(placed, opacity), std::nullopt};
        if (directional) {
            result.shadow = FrameCompositor::fade(directional->contentImage(placed).cropped(in.canvas), opacity);
        }
        return result;
    }

    const double radius = geometry.cameraRadius;
    const GPUImage mask = mask_.getWhenSettled(MaskKey{rect, radius}, *renderer_, rect, [&] {
        return RoundedRectImage::make(rect, radius, 0, {1, 1, 1, 1});
    });
    const GPUImage clipped = placed.blendedWithMask(GPUImage(), mask);

    if (directional) {
        const DirectionalShadow& shadow = *directional;
        const Rect reach = ImageRect::intersect(shadow.extent(), in.canvas);
        std::optional<GPUImage> image;
        if (!ImageRect::isEmpty(reach)) {
            const auto made = shadow.image(renderer_->context());
            if (made) {
                image = directional_.getWhenSettled(DirectionalKey{shadow, in.canvas}, *renderer_, reach,
                                                    [&] { return made->cropped(in.canvas); });
            }
        }
        if (image) {
            return {FrameCompositor::fade(clipped, opacity), FrameCompositor::fade(*image, opacity)};
        }
    }
    if (castsShadow) {
        const ShadowModel& model = state.legacyStyle ? FrameCompositor::shadow : FrameCompositor::shadowV4;
        const double alpha = std::min(1.0, config.intensity * model.alpha * 0.6);
        const double sigma = std::max(0.5, config.blur * in.u * 0.5);
        // Image y runs up: moving the shadow down lowers its y.
        const Rect moved = rect.offsetBy(0, -config.distance * in.u * 0.25);
        const Rect reach = ImageRect::intersect(ImageRect::grown(moved, 3 * sigma), in.canvas);
        if (ImageRect::isEmpty(reach)) {
            return {FrameCompositor::fade(clipped, opacity), std::nullopt};
        }
        const GPUImage soft =
            soft_.getWhenSettled(SoftKey{moved, radius, alpha, sigma, in.canvas}, *renderer_, reach, [&] {
                return RoundedRectImage::make(moved, radius, 0, {0, 0, 0, float(alpha)})
                    .gaussianBlurred(sigma)
                    .cropped(in.canvas);
            });
        return {FrameCompositor::fade(clipped.composited(soft), opacity), std::nullopt};
    }
    return {FrameCompositor::fade(clipped, opacity), std::nullopt};
}

}  // namespace tavrin
