#include "TavrinCore/Render/ScreenLayer.h"

#include <cmath>

#include "TavrinCore/Foundation/HexColor.h"
#include "TavrinCore/Render/ClickEffects.h"
#include "TavrinCore/Render/RoundedRectImage.h"
#include "TavrinCore/Render/ScreenSharpening.h"

namespace tavrin {

namespace {

// Inputs: 0 the placed screen, 1 the inset band, 2 the shape's mask (alpha), 3 what lies under the layer.
constexpr const char* shapeSource = R"(
vec4 kernelMain(vec2 p) {
    float m = tv_sample2(p).a;
    if (m <= 0.0) return tv_sample3(p);
    vec4 band = tv_sample1(p);
    vec4 shaped = (band + tv_sample0(p) * (1.0 - band.a)) * m;
    if (shaped.a >= 1.0) return shaped;
    return shaped + tv_sample3(p) * (1.0 - shaped.a);
}
)";

Rect flip(const Rect& r, double canvasHeight) { return ImageRect::flipped(r, canvasHeight); }

Rect insetBy(const Rect& r, double d) { return Rect(r.minX() + d, r.minY() + d, r.width() - 2 * d, r.height() - 2 * d); }

bool isFiniteRect(const Rect& r) {
    return std::isfinite(r.minX()) && std::isfinite(r.minY()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

}  // namespace

ScreenLayer::ScreenLayer(std::shared_ptr<GPURenderer> renderer) : renderer_(renderer), cursor_(std::move(renderer)) {}

const GPUKernel& ScreenLayer::shapeKernel() {
    static const GPUKernel kernel("shapedScreen", shapeSource, 4);
    return kernel;
}

void ScreenLayer::begin(const FrameState& state, Inputs inputs) {
    state_ = &state;
    in_ = std::move(inputs);
    sharpened_.reset();
    sharpenings_ = 0;
}

int ScreenLayer::sweepCount(const Rect& a, const Rect& b) {
    const double d1 = std::hypot(a.minX() - b.minX(), a.minY() - b.minY());
    const double d2 = std::hypot(a.maxX() - b.maxX(), a.maxY() - b.maxY());
    const double dist = std::max(d1, d2);
    if (!(dist > 0.75)) {
        return 0;
    }
    return int(std::clamp(std::ceil(dist), 2.0, 24.0));
}

double ScreenLayer::sharpeningAmount(double m, double upscale) {
    double t = (m - 1) * 4;
    t = t > 0 ? std::min(t, 1.0) : 0.0;
    return upscale * t * t * (3 - 2 * t);
}

GPUImage ScreenLayer::weightedBy(const GPUImage& image, double weight) {
    ColorMatrix m;
    m.a = {0, 0, 0, float(weight)};
    return image.colorMatrix(m);
}

GPUImage ScreenLayer::takeWindowsMask(const std::vector<FrameCompositor::TakeWindowRect>& windows,
                                      const Rect& visible, double hc) {
    GPUImage mask;
    for (const FrameCompositor::TakeWindowRect& window : windows) {
        const Rect q = insetBy(window.rect, window.trim);
        if (!(q.width() > 0) || !(q.height() > 0) || !isFiniteRect(q)) {
            continue;
        }
        const GPUImage shape = RoundedRectImage::make(flip(q, hc), std::max(0.0, window.radius), 1, {1, 1, 1, 1});
        mask = mask.isEmpty() ? shape : shape.composited(mask);
    }
    return mask.isEmpty() ? mask : mask.cropped(flip(visible, hc));
}

const ScreenLayer::DeviceArt& ScreenLayer::deviceArt(const DeviceFrames::Frame& device) {
    if (!device_ || device_->key != device.key) {
        device_ = DeviceArt{device.key, renderer_->upload(device.image), renderer_->upload(device.screenMask)};
    }
    return *device_;
}

GPUImage ScreenLayer::placed(const Rect& d, double amount, bool device) {
    const Size video = in_.videoSize;
    const Rect01& crop = in_.crop;
    const Rect q(video.width * crop.x, video.height * (1 - crop.y - crop.height), video.width * crop.width,
                 video.height * crop.height);
    auto place = [&](const GPUImage& picture, const Rect& from) {
        return picture.translated(-from.minX(), -from.minY())
            .scaled(d.width() / from.width(), d.height() / from.height())
            .translated(d.minX(), d.minY());
    };
    if (amount > 0 && sharpened_ && std::abs(sharpened_->first.width() / d.width() - 1) < 0.1) {
        return place(sharpened_->second, sharpened_->first);
    }
    if (!(q.width() > 0) || !(q.height() > 0)) {
        return {};
    }
    GPUImage source = in_.screen.cropped(q);
    if (device) {
        source = source.clampedToExtent();
    }
    GPUImage result = place(source, q);
    if (amount > 0) {
        result = ScreenSharpening::apply(result.cropped(d), amount);
        if (device) {
            result = result.clampedToExtent();
        }
        sharpened_.emplace(d, result);
        ++sharpenings_;
    }
    return result;
}

GPUImage ScreenLayer::shaped(const GPUImage& picture, const GPUImage& band, const GPUImage& mask,
                             const GPUImage& under, const Rect& extent) const {
    if (mask.isEmpty()) {
        return under;
    }
    const Rect e = under.isEmpty() ? extent : ImageRect::unite(extent, under.extent());
    return shapeKernel().apply(e, {picture, band, mask, under});
}

GPUImage ScreenLayer::draw(const Rect& r, const std::optional<Rect>& clip, double k, const GPUImage& under) {
    if (!state_ || !isFiniteRect(r) || !(r.width() > 0) || !(r.height() > 0) || !(in_.canvasHeight > 0)) {
        return under;
    }
    const FrameState& state = *state_;
    const double hc = in_.canvasHeight;
    const DeviceFrames::Frame* device =
        state.device && state.device->size.width > 0 && state.device->size.height > 0 ? &*state.device : nullptr;

    // Screen, visible and destination rects, corner radius and trim.
    Rect s = r;
    if (device) {
        const double scale = r.width() / device->size.width;
        const Rect& hole = device->hole;
        s = Rect(r.minX() + hole.minX() * scale, r.minY() + hole.minY() * scale, hole.width() * scale,
                 hole.height() * scale);
    }
    const Rect v = clip && isFiniteRect(*clip) ? clip->intersection(r) : r;
    double rho = in_.baseRadius * k;
    double tau = 0;
    if (in_.windowRadius && in_.sourceWidth > 0) {
        tau = s.width() / in_.sourceWidth;
        rho = std::max(rho, *in_.windowRadius * tau);
    }
    const Rect d = flip(s, hc);
    const Size video = in_.videoSize;
    const double qw = video.width * in_.crop.width;
    const double qh = video.height * in_.crop.height;
    const double m = std::max(d.width() / qw, d.height() / qh);
    const double amount = std::isfinite(m) ? sharpeningAmount(m, state.upscaleSharpening) : 0;

    GPUImage picture = placed(d, amount, device != nullptr);
    picture = ClickEffects::ripples(picture, state, s, in_.crop, hc);

    GPUImage result;
    if (device) {
        const DeviceArt& art = deviceArt(*device);
        const AffineTransform t =
            AffineTransform::scale(r.width() / device->size.width, r.height() / device->size.height)
                .then(AffineTransform::translation(r.minX(), hc - r.maxY()));
        const GPUImage screen = picture.blendedWithMask(GPUImage(), art.screenMask.transformed(t));
        result = FrameCompositor::faded(art.image.transformed(t), state.deviceArtOpacity).composited(screen);
        if (!under.isEmpty()) {
            result = result.composited(under);
        }
    } else {
        const Rect visible = flip(v, hc);
        GPUImage band;
        GPUImage mask;
        if (in_.takeWindows) {
            const auto windows = FrameCompositor::takeWindowRects(*in_.takeWindows, in_.crop, video.width * in_.crop.width,
                                                                  s, video.width);
            mask = takeWindowsMask(windows, v, hc);
        } else if (!(v.isNull() || !(v.width() > 0) || !(v.height() > 0))) {
            const double inset = in_.layoutUnit * in_.inset.size * k;
            if (in_.inset.size > 0 && inset > 0) {
                const RGB c = HexColor::rgb(in_.inset.color);
                const LinearRGBA colour = LinearRGBA::fromSRGB(c.red, c.green, c.blue, std::clamp(in_.inset.alpha, 0.0, 1.0));
                band = band_.getWhenSettled(BandKey{visible, rho, inset, colour}, *renderer_, visible, [&] {
                    const GPUImage outer = RoundedRectImage::make(visible, rho, 1, colour);
                    const GPUImage inner =
                        RoundedRectImage::make(insetBy(visible, inset), std::max(0.0, rho - inset), 1, {1, 1, 1, 1});
                    return outer.composited(inner, CompositeMode::sourceOut);
                });
            }
            const Rect shape = insetBy(visible, tau);
            mask = mask_.getWhenSettled(MaskKey{shape, rho}, *renderer_, shape,
                                        [&] { return RoundedRectImage::make(shape, rho, 1, {1, 1, 1, 1}); });
        }
        const Rect extent = mask.isEmpty() ? Rect::null() : mask.extent();
        result = shaped(picture, band, mask, under, extent);
        if (state.deviceOverlay && state.deviceOverlay->opacity > 0.001 &&
            state.deviceOverlay->frame.size.width > 0 && state.deviceOverlay->frame.size.height > 0) {
            const DeviceOverlay& overlay = *state.deviceOverlay;
            const double u = in_.stageUnit;
            const Rect o(overlay.rect.minX() * u + in_.stageX, overlay.rect.minY() * u, overlay.rect.width() * u,
                         overlay.rect.height() * u);
            if (!overlay_ || overlay_->first != overlay.frame.key) {
                overlay_.emplace(overlay.frame.key, renderer_->upload(overlay.frame.image));
            }
            const GPUImage art = overlay_->second
                                     .scaled(o.width() / overlay.frame.size.width, o.height() / overlay.frame.size.height)
                                     .translated(o.minX(), hc - o.maxY());
            result = FrameCompositor::faded(art, overlay.opacity).composited(result);
        }
    }
    result = ClickEffects::circles(result, state, s, in_.crop, hc);
    if (state.cursor) {
        const GPUImage pointer = cursor_.layer(*state.cursor, s, hc);
        if (!pointer.isEmpty()) {
            result = pointer.composited(result);
        }
    }
    return result;
}

}  // namespace tavrin
