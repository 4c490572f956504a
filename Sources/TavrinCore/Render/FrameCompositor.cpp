#include "TavrinCore/Render/FrameCompositor.h"

#include <QLinearGradient>
#include <cmath>

#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Model/ProjectConfig.h"
#include "TavrinCore/Render/DirectionalShadow.h"
#include "TavrinCore/Render/Mesh/MeshGradientRenderer.h"
#include "TavrinCore/Render/Mesh/MeshIntensity.h"
#include "TavrinCore/Render/RoundedRectImage.h"

namespace tavrin {

namespace {

Rect flip(const Rect& r, const Size& canvas) { return ImageRect::flipped(r, canvas.height); }

LinearRGBA black(double alpha) { return {0, 0, 0, float(alpha)}; }

}  // namespace

std::size_t FrameCompositor::shadowRenders() const { return shadowCache_->builds(); }

// --- Backgrounds ---

GPUImage FrameCompositor::background(const BackgroundConfig& config, Size size,
                                     const std::optional<QImage>& picture,
                                     const std::optional<FrameState::Mesh>& mesh, const GPUImage* recording) {
    if (config.isNone() && config.noneFill && config.noneFill->blurRecording && recording && !recording->isEmpty()) {
        return blurredFill(*recording, size);
    }
    if (config.type == BackgroundConfig::meshType) {
        if (mesh) {
            return MeshGradientRenderer::image(mesh->palette, size, mesh->phase, std::nullopt);
        }
        const double intensity = config.mesh ? config.mesh->intensity : MeshConfig::defaults().intensity;
        return MeshGradientRenderer::image(MeshIntensity::apply(MeshPalette::fallback(), intensity), size, 0,
                                           std::nullopt);
    }
    const qint64 pictureKey = picture ? picture->cacheKey() : 0;
    if (backgroundCache_ && backgroundCache_->first.size == size && backgroundCache_->first.config.type == config.type &&
        backgroundCache_->first.picture == pictureKey) {
        // Compared field by field, without the mesh settings, which do not change these kinds.
        const BackgroundConfig& cached = backgroundCache_->first.config;
        if (cached.systemName == config.systemName && cached.image == config.image && cached.color == config.color &&
            cached.gradient == config.gradient && cached.blur == config.blur && cached.noneFill == config.noneFill) {
            return backgroundCache_->second;
        }
    }
    const GPUImage drawn = rasterised(backgroundSource(config, size, picture), Rect(0, 0, size.width, size.height));
    BackgroundKey key{config, size, pictureKey};
    key.config.mesh.reset();
    backgroundCache_.emplace(std::move(key), drawn);
    ++backgroundRenders_;
    return drawn;
}

GPUImage FrameCompositor::backgroundSource(const BackgroundConfig& config, Size size,
                                           const std::optional<QImage>& picture) {
    const Rect canvas(0, 0, size.width, size.height);
    if (!(size.width >= 1) || !(size.height >= 1) || !std::isfinite(size.width) || !std::isfinite(size.height)) {
        return {};
    }
    auto solid = [&](std::string_view text) {
        const RGB c = HexColor::rgb(text);
        return GPUImage::color(LinearRGBA::fromSRGB(c.red, c.green, c.blue)).cropped(canvas);
    };
    GPUImage drawn;
    if (config.type == BackgroundConfig::colorType) {
        drawn = solid(config.color);
    } else if (config.type == BackgroundConfig::noneType) {
        drawn = solid(config.noneFill ? config.noneFill->color : NoneFillConfig::defaults().color);
    } else if (config.type == BackgroundConfig::gradientType) {
        drawn = gradient(config.gradient, size);
    } else {
        const GPUImage uploaded = picture ? renderer_->upload(*picture) : GPUImage();
        drawn = uploaded.isEmpty() ? fallbackGradient(size) : aspectFill(uploaded, canvas);
    }
    if (config.blur > 0) {
        drawn = drawn.clampedToExtent().gaussianBlurred(config.blur * size.height / 1080 * 0.5).cropped(canvas);
    }
    return drawn;
}

GPUImage FrameCompositor::fallbackGradient(Size size) const {
    static const GradientConfig builtIn = ProjectConfig::defaults().styles.background.gradient;
    return gradient(builtIn, size);
}

GPUImage FrameCompositor::rasterised(const GPUImage& image, const Rect& rect) {
    try {
        const GPUImage drawn = renderer_->rasterised(image, rect);
        return drawn.isEmpty() ? image : drawn;
    } catch (const StudioError&) {
        return image;
    }
}

GPUImage FrameCompositor::aspectFill(const GPUImage& image, const Rect& rect) {
    const Rect e = image.extent();
    if (ImageRect::isEmpty(e) || ImageRect::isInfinite(e)) {
        return image.cropped(rect);
    }
    const double s = std::max(rect.width() / e.width(), rect.height() / e.height());
    return image.translated(-e.minX(), -e.minY())
        .scaled(s, s)
        .translated((rect.width() - e.width() * s) / 2, (rect.height() - e.height() * s) / 2)
        .cropped(rect);
}

GPUImage FrameCompositor::blurredFill(const GPUImage& image, Size size) {
    const Size small{std::ceil(size.width * 0.125), std::ceil(size.height * 0.125)};
    if (!(small.width >= 1) || !(small.height >= 1)) {
        return {};
    }
    const Rect smallRect(0, 0, small.width, small.height);
    return aspectFill(image, smallRect)
        .clampedToExtent()
        .gaussianBlurred(40 * size.height / 1080 * 0.125)
        .cropped(smallRect)
        .scaled(size.width / small.width, size.height / small.height)
        .cropped(Rect(0, 0, size.width, size.height));
}

GPUImage FrameCompositor::gradient(const GradientConfig& config, Size size) {
    const double width = std::max(1.0, std::floor(size.width));
    const double height = std::max(1.0, std::floor(size.height));
    if (!std::isfinite(width) || !std::isfinite(height)) {
        return {};
    }
    std::array<GradientColorStop, 32> stops{};
    std::size_t count = 0;
    for (const GradientStop& stop : config.stops) {
        if (count == stops.size()) {
            break;
        }
        const RGB c = HexColor::rgb(stop.color);
        stops[count++] = {float(stop.at), {float(c.red), float(c.green), float(c.blue), 1}};
    }
    if (count == 0) {
        stops[count++] = {0, {0, 0, 0, 1}};
    }
    // Points are 0...1 of the bitmap with y from the top.
    const Point start{config.start.x * width, (1 - config.start.y) * height};
    const Point end{config.end.x * width, (1 - config.end.y) * height};
    return GPUImage::linearGradient(start, end, std::span(stops.data(), count)).cropped(Rect(0, 0, width, height));
}

Rect FrameCompositor::deviceRect(const Rect& rect, const DeviceFrames::Frame* device) {
    if (!device || !(rect.height() > 0) || !(device->size.height > 0)) {
        return rect;
    }
    const double aspect = device->size.width / device->size.height;
    if (std::abs((rect.width() / rect.height()) / aspect - 1) <= 0.001) {
        return rect;
    }
    Size size = rect.width() / rect.height() > aspect ? Size{aspect * rect.height(), rect.height()}
                                                      : Size{rect.width(), rect.width() / aspect};
    return Rect(rect.midX() - size.width * 0.5, rect.midY() - size.height * 0.5, size.width, size.height);
}

GPUImage FrameCompositor::faded(const GPUImage& image, double opacity) {
    if (opacity >= 1) {
        return image;
    }
    const auto o = float(opacity < 0 ? 0 : opacity);
    ColorMatrix m;
    m.r = {o, 0, 0, 0};
    m.g = {0, o, 0, 0};
    m.b = {0, 0, o, 0};
    m.a = {0, 0, 0, o};
    return image.colorMatrix(m);
}

GPUImage FrameCompositor::fade(const GPUImage& image, double opacity) {
    if (opacity >= 0.999) {
        return image;
    }
    ColorMatrix m;
    m.a = {0, 0, 0, float(opacity)};
    return image.colorMatrix(m);
}

// --- Window shadow ---

std::vector<FrameCompositor::TakeWindowRect> FrameCompositor::takeWindowRects(
    const std::vector<TakeWindows::Shape>& shapes, const Rect01& crop, double cropWidth, const Rect& s,
    double videoWidth) {
    std::vector<TakeWindowRect> rects;
    if (!(cropWidth > 0) || !(crop.height > 0)) {
        return rects;
    }
    const double k = s.width() / cropWidth;
    for (const TakeWindows::Shape& shape : shapes) {
        const Rect& r = shape.rect;
        rects.push_back({Rect((r.x() - crop.x) / crop.width * s.width() + s.minX(),
                              (r.y() - crop.y) / crop.height * s.height() + s.minY(),
                              r.width() / crop.width * s.width(), r.height() / crop.height * s.height()),
                         shape.radius * videoWidth * k, k});
    }
    return rects;
}

GPUImage FrameCompositor::bodyMask(const DeviceFrames::Frame& device) {
    if (!bodyMaskCache_ || bodyMaskCache_->first != device.key) {
        bodyMaskCache_.emplace(device.key, renderer_->upload(device.bodyMask));
    }
    return bodyMaskCache_->second;
}

GPUImage FrameCompositor::flatShadow(const GPUImage& result, const Rect& caster, double radius, Point offset,
                                     double sigma, double alpha, double spread, Size canvas) const {
    const Rect shape = ImageRect::grown(caster.offsetBy(offset.x, offset.y), spread);
    const GPUImage drawn = RoundedRectImage::make(shape, radius + spread, 1, black(alpha));
    return drawn.gaussianBlurred(std::max(0.5, sigma)).cropped(Rect(0, 0, canvas.width, canvas.height)).composited(result);
}

GPUImage FrameCompositor::windowShadow(const ShadowInputs& in, const ShadowConfig& config, const FrameState& state) {
    const Rect canvasRect(0, 0, in.canvas.width, in.canvas.height);
    const Rect stage = flip(in.stage, in.canvas);
    auto zoomScale = [&](double width) { return in.restRect.width() > 0 ? width / in.restRect.width() : 1.0; };
    auto directional = [&](const GPUImage& backdrop, const Rect& caster, double radius,
                           double z) -> std::optional<GPUImage> {
        const auto shadow = DirectionalShadow::make(config, flip(caster, in.canvas), radius, stage, in.u, z);
        if (!shadow) {
            return std::nullopt;
        }
        const auto image = shadow->image(renderer_->context());
        if (!image) {
            return std::nullopt;
        }
        return DirectionalShadow::darken(backdrop, image->cropped(canvasRect));
    };

    if (state.takeWindows && !state.device) {
        const auto windows =
            takeWindowRects(*state.takeWindows, in.crop, in.cropWidth, in.screenContent, in.videoSize.width);
        GPUImage result = in.backdrop;
        for (const TakeWindowRect& window : windows) {
            const Rect visible = window.rect.intersection(in.clipRect);
            if (visible.isNull() || !(visible.width() > 0) || !(visible.height() > 0)) {
                continue;
            }
            const double z = zoomScale(window.rect.width());
            ShadowModel model = shadow;
            if (!state.legacyStyle) {
                const double radius = std::min(std::min(visible.width(), visible.height()) / 2, window.radius);
                if (auto darkened = directional(result, visible, radius, z)) {
                    result = *darkened;
                    continue;
                }
                model = shadowV4;
            }
            if (!(config.intensity > 0)) {
                continue;
            }
            const double distance =
                config.distance * in.layoutUnit * (config.isDirectional ? model.directionalOffset : model.ambientOffset);
            const double angle = config.angle * M_PI / 180;
            const Point offset{std::cos(angle) * distance, -std::sin(angle) * distance};
            const double alpha = std::min(1.0, config.intensity * model.alpha);
            const double sigma = z * std::max(0.5, config.blur * in.layoutUnit * model.blur);
            const double spread = z * in.layoutUnit * model.spread;
            result = flatShadow(result, flip(visible, in.canvas), window.radius, offset, sigma, alpha, spread, in.canvas);
        }
        return result;
    }

    Rect caster = in.clipRect;
    double radius = in.screenRadius;
    const DeviceFrames::Frame* device = state.device ? &*state.device : nullptr;
    if (device && device->size.width > 0) {
        const double k = in.deviceRect.width() / device->size.width;
        caster = Rect(in.deviceRect.minX() + device->body.minX() * k, in.deviceRect.minY() + device->body.minY() * k,
                      device->body.width() * k, device->body.height() * k);
        radius = device->bodyRadius * k;
    }
    ShadowModel model = shadow;
    if (!state.legacyStyle) {
        if (auto darkened = directional(in.backdrop, caster, radius, zoomScale(caster.width()))) {
            return *darkened;
        }
        model = shadowV4;
    }
    const auto rs = ShadowGeometry::resolve(config, model, in.layoutUnit);
    if (!rs) {
        return in.backdrop;
    }
    if (device && device->size.width > 0 && device->size.height > 0) {
        const Rect e = flip(in.deviceRect, in.canvas);
        GPUImage mask = bodyMask(*device)
                            .scaled(e.width() / device->size.width, e.height() / device->size.height)
                            .translated(e.minX(), e.minY());
        if (rs->spread > 0) {
            const Rect grown = ImageRect::grown(e, rs->spread + 2);
            mask = mask.composited(GPUImage::color({0, 0, 0, 1}).cropped(grown))
                       .morphologyMaximum(rs->spread)
                       .cropped(grown);
        }
        const GPUImage shape = GPUImage::color(black(rs->alpha))
                                   .cropped(mask.extent())
                                   .blendedWithMask(GPUImage(), mask)
                                   .translated(rs->offset.x, rs->offset.y);
        return shape.gaussianBlurred(rs->sigma).cropped(canvasRect).composited(in.backdrop);
    }
    return flatShadow(in.backdrop, flip(in.clipRect, in.canvas), in.screenRadius, rs->offset, rs->sigma, rs->alpha,
                      rs->spread, in.canvas);
}

bool FrameCompositor::ShadowKey::operator==(const ShadowKey& o) const {
    const ShadowInputs& a = inputs;
    const ShadowInputs& b = o.inputs;
    return a.backdrop.node() == b.backdrop.node() && a.deviceRect == b.deviceRect && a.clipRect == b.clipRect &&
           a.screenRadius == b.screenRadius && a.stage == b.stage && a.u == b.u && a.layoutUnit == b.layoutUnit &&
           a.restRect == b.restRect && a.canvas == b.canvas && a.crop == b.crop && a.cropWidth == b.cropWidth &&
           a.screenContent == b.screenContent && a.videoSize == b.videoSize && config == o.config &&
           legacyStyle == o.legacyStyle && takeWindows == o.takeWindows && device == o.device;
}

GPUImage FrameCompositor::shadowedBackdrop(const ShadowInputs& in, const ShadowConfig& config, const FrameState& state) {
    ShadowKey key{in, config, state.legacyStyle, state.takeWindows, state.device ? state.device->key : std::string()};
    return shadowCache_->get(key, *renderer_, Rect(0, 0, in.canvas.width, in.canvas.height),
                            [&] { return windowShadow(in, config, state); });
}

void GradientDrawing::draw(const GradientConfig& gradient, const QRectF& rect, QPainter& painter) {
    std::vector<GradientStop> stops = gradient.stops;
    if (stops.empty()) {
        stops.push_back({"#000000", 0});
    }
    std::stable_sort(stops.begin(), stops.end(), [](const GradientStop& a, const GradientStop& b) { return a.at < b.at; });
    QLinearGradient linear(rect.left() + gradient.start.x * rect.width(), rect.top() + gradient.start.y * rect.height(),
                           rect.left() + gradient.end.x * rect.width(), rect.top() + gradient.end.y * rect.height());
    linear.setSpread(QGradient::PadSpread);
    for (const GradientStop& stop : stops) {
        const RGB c = HexColor::rgb(stop.color);
        linear.setColorAt(std::clamp(stop.at, 0.0, 1.0), QColor::fromRgbF(float(c.red), float(c.green), float(c.blue)));
    }
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, linear);
    painter.restore();
}

}  // namespace tavrin
