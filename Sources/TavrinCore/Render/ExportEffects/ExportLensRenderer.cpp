#include "TavrinCore/Render/ExportEffects/ExportLensRenderer.h"

#include <algorithm>
#include <cmath>

#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Render/ExportEffects/ExportLensUniforms.h"
#include "TavrinCore/Render/GPU/GPUKernel.h"

namespace tavrin {
namespace {

// Inputs: the sharp still and its blurred copy, both clamped at their edges. p is in target pixels, y up; the
// lens works in unit coordinates with y down, and each still covers the whole unit square.
constexpr const char* lensSource = R"(
uniform vec2 center;
uniform vec2 radii;
uniform vec2 size;
uniform float magnify;
uniform float sharpRadius;
uniform float soften;
uniform float edgeLow;
uniform float edgeHigh;
uniform vec2 sharpSize;
uniform vec2 softSize;

vec4 kernelMain(vec2 p) {
    vec2 uv = vec2(p.x / size.x, 1.0 - p.y / size.y);
    vec2 q = (uv - center) / radii;
    float rr = dot(q, q);
    float d = sqrt(rr);
    if (d >= edgeHigh) {
        return vec4(0.0);
    }
    float scale = rr < 1.0 ? 1.0 - magnify * (1.0 - rr) * (1.0 - rr) : 1.0;
    vec2 s = center + (uv - center) * scale;
    vec2 unit = vec2(s.x, 1.0 - s.y);
    vec4 sharpColor = tv_sample0(unit * sharpSize);
    vec4 softColor = tv_sample1(unit * softSize);
    vec4 color = mix(sharpColor, softColor, smoothstep(sharpRadius, 1.0, d) * soften);
    return color * (1.0 - smoothstep(edgeLow, edgeHigh, d));
}
)";

// Sample points can land anywhere in a still, whatever part of the target is drawn.
Rect wholeStill(int input, const Rect&, const KernelArguments& arguments) {
    const KernelArguments::Entry* entry = arguments.find(input == 0 ? "sharpSize" : "softSize");
    return entry ? Rect(0, 0, entry->values[0], entry->values[1]) : Rect();
}

const GPUKernel& lensKernel() {
    static const GPUKernel kernel("exportLens", lensSource, 2, wholeStill);
    return kernel;
}

}  // namespace

ExportLensRenderer::ExportLensRenderer(std::shared_ptr<GPURenderer> renderer) : renderer_(std::move(renderer)) {
    if (const std::string log = lensKernel().check(renderer_->context()); !log.empty()) {
        throw StudioError::render(log);
    }
}

ExportLensStill ExportLensRenderer::prepare(const QImage& still, double rimBlurPixels) const {
    if (still.isNull() || still.width() <= 0 || still.height() <= 0) {
        throw StudioError::render("couldn’t read the editor still");
    }
    ExportLensStill result;
    result.renderer = renderer_;
    result.size = {static_cast<double>(still.width()), static_cast<double>(still.height())};
    try {
        result.sharp = renderer_->upload(still);
    } catch (const StudioError&) {
        throw StudioError::render("couldn’t upload the editor still");
    }
    if (result.sharp.isEmpty()) {
        throw StudioError::render("couldn’t upload the editor still");
    }
    try {
        const Rect quarter = Rect(0, 0, still.width() * 0.25, still.height() * 0.25).integral();
        const double sigma = std::max(0.5, rimBlurPixels * 0.25);
        const GPUImage blurred =
            result.sharp.scaled(0.25, 0.25).clampedToExtent().gaussianBlurred(sigma).cropped(quarter);
        result.soft = renderer_->rasterised(blurred, quarter);
    } catch (const StudioError&) {
        throw StudioError::render("couldn’t blur the editor still");
    }
    if (result.soft.isEmpty()) {
        throw StudioError::render("couldn’t blur the editor still");
    }
    return result;
}

std::future<std::optional<ExportLensStill>> ExportLensRenderer::prepareInBackground(QImage still,
                                                                                     double rimBlurPixels) {
    return std::async(std::launch::async, [still = std::move(still), rimBlurPixels]() -> std::optional<ExportLensStill> {
        try {
            const ExportLensRenderer lens(std::make_shared<GPURenderer>(GPUContext::create()));
            return lens.prepare(still, rimBlurPixels);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    });
}

GPUImage ExportLensRenderer::image(const ExportLensStill& still, double sweep, int width, int height) const {
    if (width <= 0 || height <= 0 || still.sharp.isEmpty() || still.soft.isEmpty()) {
        return {};
    }
    const ExportLensUniforms u = ExportLensUniforms::make(sweep, width, height);
    const Rect& softExtent = still.soft.extent();
    KernelArguments arguments;
    arguments.set("center", u.center[0], u.center[1])
        .set("radii", u.radii[0], u.radii[1])
        .set("size", u.size[0], u.size[1])
        .set("magnify", u.magnify)
        .set("sharpRadius", u.sharp)
        .set("soften", u.soften)
        .set("edgeLow", u.edgeLow)
        .set("edgeHigh", u.edgeHigh)
        .set("sharpSize", static_cast<float>(still.size.width), static_cast<float>(still.size.height))
        .set("softSize", static_cast<float>(softExtent.width()), static_cast<float>(softExtent.height()));
    return lensKernel().apply(Rect(0, 0, width, height),
                              {still.sharp.clampedToExtent(), still.soft.clampedToExtent()}, arguments);
}

QImage ExportLensRenderer::render(const ExportLensStill& still, double sweep, int width, int height) const {
    const GPUImage lens = image(still, sweep, width, height);
    if (lens.isEmpty()) {
        return {};
    }
    GPURenderer& owner = still.renderer ? *still.renderer : *renderer_;
    try {
        return owner.readImage(lens, Rect(0, 0, width, height));
    } catch (const StudioError&) {
        return {};
    }
}

}  // namespace tavrin
