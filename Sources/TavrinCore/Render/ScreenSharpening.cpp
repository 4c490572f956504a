#include "TavrinCore/Render/ScreenSharpening.h"

namespace tavrin::ScreenSharpening {

namespace {

constexpr const char* source = R"(
uniform float con;
vec4 straight(vec4 c) { return c.a > 0.0 ? vec4(c.rgb / c.a, c.a) : c; }
vec4 kernelMain(vec2 p) {
    vec4 e4 = tv_sample0(p);
    vec3 e = straight(e4).rgb;
    vec3 b = straight(tv_sample0(p + vec2(0.0, 1.0))).rgb;
    vec3 d = straight(tv_sample0(p + vec2(-1.0, 0.0))).rgb;
    vec3 f = straight(tv_sample0(p + vec2(1.0, 0.0))).rgb;
    vec3 h = straight(tv_sample0(p + vec2(0.0, -1.0))).rgb;
    vec3 mn = min(min(b, d), min(f, h));
    vec3 mx = max(max(b, d), max(f, h));
    vec3 hitMin = min(mn, e) / (4.0 * mx + 0.0001);
    vec3 hitMax = (1.0 - max(mx, e)) / (4.0 * mn - 4.0 - 0.0001);
    vec3 lobes = max(-hitMin, hitMax);
    float lobe = max(-0.1875, min(max(lobes.r, max(lobes.g, lobes.b)), 0.0)) * con;
    vec3 c = (lobe * (b + d + f + h) + e) / (4.0 * lobe + 1.0);
    return vec4(clamp(c, 0.0, 1.0) * e4.a, e4.a);
}
)";

Rect grownByOne(int, const Rect& output, const KernelArguments&) { return ImageRect::grown(output, 1); }

}  // namespace

const GPUKernel& kernel() {
    static const GPUKernel rcas("rcas", source, 1, grownByOne);
    return rcas;
}

GPUImage apply(const GPUImage& image, double amount) {
    if (amount <= 0.001 || image.isEmpty() || ImageRect::isInfinite(image.extent())) {
        return image;
    }
    const Rect extent = image.extent();
    const GPUImage encoded = image.linearToSRGB().clampedToExtent();
    return kernel().apply(extent, {encoded}, KernelArguments().set("con", float(amount))).cropped(extent).sRGBToLinear();
}

}  // namespace tavrin::ScreenSharpening
