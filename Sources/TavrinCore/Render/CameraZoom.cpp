#include "TavrinCore/Render/CameraZoom.h"

#include <cmath>

namespace tavrin::CameraZoom {

namespace {

// Evenly spaced samples of the stretch toward the centre, one per pixel of its length (3 to 64).
constexpr const char* zoomBlurSource = R"(
uniform vec2 uCenter;
uniform float uAmount;
vec4 kernelMain(vec2 p) {
    vec2 toCenter = (uCenter - p) * (uAmount * 0.01);
    int n = int(clamp(ceil(length(toCenter)) + 1.0, 3.0, 64.0));
    vec4 sum = vec4(0.0);
    for (int i = 0; i < n; ++i) {
        sum += tv_sample0(p + toCenter * (float(i) / float(n - 1)));
    }
    return sum / float(n);
}
)";

constexpr const char* motionBlurSource = R"(
uniform vec2 uStep;
uniform int uCount;
vec4 kernelMain(vec2 p) {
    vec4 sum = vec4(0.0);
    for (int i = 0; i < uCount; ++i) {
        sum += tv_sample0(p + uStep * (float(i) - 0.5 * float(uCount - 1)));
    }
    return sum / float(uCount);
}
)";

Rect zoomReach(int, const Rect& output, const KernelArguments& arguments) {
    // The stretch reaches from each pixel toward the centre, so the region grows to contain the centre's side.
    const auto* c = arguments.find("uCenter");
    const auto* amount = arguments.find("uAmount");
    const double k = amount->values[0] * 0.01;
    const Rect toward(output.minX() + (c->values[0] - output.minX()) * k,
                      output.minY() + (c->values[1] - output.minY()) * k, output.width() * (1 - k),
                      output.height() * (1 - k));
    return ImageRect::grown(ImageRect::unite(output, toward.standardized()), 2);
}

Rect motionReach(int, const Rect& output, const KernelArguments& arguments) {
    const auto* step = arguments.find("uStep");
    const double half = 0.5 * (arguments.find("uCount")->integer - 1);
    return ImageRect::grown(output, half * std::hypot(step->values[0], step->values[1]) + 2);
}

double clampedCentre(double lo, double hi, double target) {
    return hi < lo ? (lo + hi) / 2 : std::min(hi, std::max(lo, target));
}

}  // namespace

const GPUKernel& zoomBlurKernel() {
    static const GPUKernel kernel("zoomBlur", zoomBlurSource, 1, zoomReach);
    return kernel;
}

const GPUKernel& motionBlurKernel() {
    static const GPUKernel kernel("motionBlur", motionBlurSource, 1, motionReach);
    return kernel;
}

AffineTransform transform(const CameraSample& sample, const Frame& frame) {
    const double s = std::max(1.0, sample.scale);
    const Size& canvas = frame.canvas;
    if (!(s > 1.0001) || !std::isfinite(s) || !(canvas.width > 0) || !(canvas.height > 0)) {
        return AffineTransform::identity();
    }
    const double halfW = canvas.width / s / 2;
    const double halfH = canvas.height / s / 2;
    const Rect bounds = frame.avoidEmptyZoomArea ? frame.deviceRect : Rect(0, 0, canvas.width, canvas.height);
    const Rect& screen = frame.screenContent;
    const Rect01& crop = frame.crop;
    const double tx =
        crop.width > 0 ? screen.minX() + (sample.focus.x - crop.x) / crop.width * screen.width() : screen.midX();
    const double ty =
        crop.height > 0 ? screen.minY() + (sample.focus.y - crop.y) / crop.height * screen.height() : screen.midY();
    const double cx = clampedCentre(bounds.minX() + halfW, bounds.maxX() - halfW, tx);
    const double cy = clampedCentre(bounds.minY() + halfH, bounds.maxY() - halfH, ty);
    return AffineTransform::translation(-(cx - halfW), -(canvas.height - (cy + halfH)))
        .then(AffineTransform::scale(s, s));
}

GPUImage zoomBlurred(const GPUImage& image, const Rect& extent, Point center, double amount) {
    KernelArguments arguments;
    arguments.set("uCenter", float(center.x), float(center.y)).set("uAmount", float(amount));
    return zoomBlurKernel().apply(extent, {image}, arguments);
}

GPUImage motionBlurred(const GPUImage& image, const Rect& extent, double radius, double angle) {
    // Samples a pixel apart over the whole line.
    const int count = int(std::clamp(std::ceil(2 * radius) + 1, 3.0, 121.0));
    const double step = 2 * radius / (count - 1);
    KernelArguments arguments;
    arguments.set("uStep", float(std::cos(angle) * step), float(std::sin(angle) * step)).setInteger("uCount", count);
    return motionBlurKernel().apply(extent, {image}, arguments);
}

GPUImage apply(const GPUImage& composition, const FrameState& state, const Frame& frame) {
    const Size& canvas = frame.canvas;
    const Rect canvasRect(0, 0, canvas.width, canvas.height);
    const AffineTransform now = transform(state.camera, frame);
    GPUImage result = now.isIdentity() ? composition : composition.transformed(now);
    const double m = state.motionBlur;
    if (!state.previousCamera || !(m > 0)) {
        return result;
    }
    const auto undo = transform(*state.previousCamera, frame).inverted();
    if (!undo) {
        return result;
    }
    const AffineTransform delta = undo->then(now);
    const auto back = delta.inverted();
    if (!back) {
        return result;
    }
    const Point c{canvas.width / 2, canvas.height / 2};
    const Point p = back->apply(c);
    const Point d{c.x - p.x, c.y - p.y};
    const double dist = std::hypot(d.x, d.y);
    const double zoomAmount = std::abs(delta.a - 1) * canvas.width * m;
    if (zoomAmount > 3) {
        const Point fixed{std::min(canvas.width, std::max(0.0, delta.tx / (1 - delta.a))),
                          std::min(canvas.height, std::max(0.0, delta.ty / (1 - delta.d)))};
        const double amount = std::min(6.0, zoomAmount * 100 / canvas.width * 0.5);
        return zoomBlurred(result.clampedToExtent(), canvasRect, fixed, amount);
    }
    if (dist * m > 1.5) {
        return motionBlurred(result.clampedToExtent(), canvasRect, std::min(60.0, dist * m), std::atan2(d.y, d.x));
    }
    return result;
}

}  // namespace tavrin::CameraZoom
