#include "TavrinCore/Render/CursorLayer.h"

#include <cmath>

#include "TavrinCore/Assets/BundledPointer.h"
#include "TavrinCore/Render/FrameCompositor.h"

namespace tavrin {

CursorLayer::CursorLayer(std::shared_ptr<GPURenderer> renderer) : renderer_(std::move(renderer)) {}

const CursorArtwork* CursorLayer::artwork(const CursorDraw& draw) {
    if (!draw.art.image.isNull()) {
        return &draw.art;
    }
    if (fallback_ && !fallback_->image.isNull()) {
        return &*fallback_;
    }
    if (!builtIn_) {
        const auto svg = BundledPointer::image();
        const auto image = svg ? svg->render(int(std::lround(96 * BundledPointer::aspect)), 96) : std::nullopt;
        if (!image) {
            return nullptr;
        }
        builtIn_ = CursorArtwork{*image, svg->size(), BundledPointer::hotspot, Rect(0, 0, 1, 1),
                                 Rect(0, 0, svg->size().width, svg->size().height)};
    }
    return &*builtIn_;
}

GPUImage CursorLayer::picture(const CursorArtwork& art) {
    const qint64 key = art.image.cacheKey();
    if (!uploaded_ || uploaded_->first != key) {
        uploaded_.emplace(key, renderer_->upload(art.image));
        ++uploads_;
    }
    return uploaded_->second;
}

GPUImage CursorLayer::sample(const GPUImage& picture, const CursorArtwork& art, const CursorFrame& f,
                             double sizePoints, double g, const Rect& s, double hc) {
    const Rect e = picture.extent();
    if (picture.isEmpty() || !(e.width() > 0) || !(e.height() > 0) || !(art.pixelSize.height > 0)) {
        return {};
    }
    const double hd = g * f.scale * sizePoints / std::max(0.0001, art.visibleRect01.height());
    const double wd = hd * art.pixelSize.width / art.pixelSize.height;
    const Point at{s.minX() + s.width() * f.hotspot.x, hc - (s.minY() + s.height() * f.hotspot.y)};
    if (!std::isfinite(hd) || !std::isfinite(wd) || !(hd > 0) || !(wd > 0) || !std::isfinite(at.x) ||
        !std::isfinite(at.y) || !std::isfinite(f.rotation)) {
        return {};
    }
    const AffineTransform t = AffineTransform::translation(-e.minX(), -e.minY())
                                  .then(AffineTransform::scale(wd / e.width(), hd / e.height()))
                                  .then(AffineTransform::translation(-wd * art.hotspot01.x, -hd * (1 - art.hotspot01.y)))
                                  .then(AffineTransform::rotation(-f.rotation))
                                  .then(AffineTransform::translation(at.x, at.y));
    GPUImage drawn = picture.transformed(t);
    if (f.fadeBlur > 0.5) {
        const double r = hc / 1080 * f.fadeBlur * hd / std::max(1.0, wd);
        const Rect extent = drawn.extent();
        drawn = drawn.clampedToExtent().gaussianBlurred(r / 2).cropped(ImageRect::grown(extent, 2 * r));
    }
    return drawn;
}

int CursorLayer::sampleCount(const CursorDraw& draw, const Rect& s) {
    const CursorFrame& f = draw.frame;
    if (!draw.previous || !(f.motionBlur > 0)) {
        return 1;
    }
    const CursorFrame start = f.lerp(*draw.previous, std::min(1.0, f.motionBlur));
    const double dist =
        std::hypot((start.hotspot.x - f.hotspot.x) * s.width(), (start.hotspot.y - f.hotspot.y) * s.height());
    if (!(dist > 0.75)) {
        return 1;
    }
    return int(std::clamp(std::ceil(dist), 2.0, 16.0));
}

GPUImage CursorLayer::layer(const CursorDraw& draw, const Rect& s, double hc) {
    const CursorArtwork* art = artwork(draw);
    if (!art) {
        return {};
    }
    const GPUImage image = picture(*art);
    const double g = s.height() / std::max(1.0, draw.cropPointSize.height);
    const int n = sampleCount(draw, s);
    if (n == 1) {
        return FrameCompositor::fade(sample(image, *art, draw.frame, draw.sizePoints, g, s, hc), draw.frame.opacity);
    }
    const CursorFrame start = draw.frame.lerp(*draw.previous, std::min(1.0, draw.frame.motionBlur));
    GPUImage sum;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / (n - 1);
        CursorFrame at = start.lerp(draw.frame, t);
        const GPUImage drawn = sample(image, *art, at, draw.sizePoints, g, s, hc);
        if (drawn.isEmpty()) {
            continue;
        }
        // The sample's own fade and its share of the sum, in one step.
        ColorMatrix m;
        m.a = {0, 0, 0, float((at.opacity >= 0.999 ? 1.0 : std::max(0.0, at.opacity)) / n)};
        const GPUImage weighted = drawn.colorMatrix(m);
        sum = sum.isEmpty() ? weighted : weighted.composited(sum, CompositeMode::plus);
    }
    return sum;
}

}  // namespace tavrin
