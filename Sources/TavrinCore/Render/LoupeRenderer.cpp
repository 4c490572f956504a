#include "TavrinCore/Render/LoupeRenderer.h"

#include <cmath>
#include <cstring>

namespace tavrin {

namespace {

// One output pixel of the lens. Inputs: 0 plain, 1 content, 2 frost. The lens works in top-down canvas pixels
// and mixes gamma-encoded premultiplied colours; the result goes back to linear.
constexpr const char* glassSource = R"(
uniform vec4 uLoupe[10];
#define CX uLoupe[0].x
#define CY uLoupe[0].y
#define RADIUS uLoupe[0].z
#define BEVEL uLoupe[0].w
#define ZOOM uLoupe[1].x
#define CHROMA uLoupe[1].y
#define LD vec2(uLoupe[1].z, uLoupe[1].w)
#define SHINE_EXPONENT uLoupe[2].x
#define LIGHT_TILT uLoupe[2].y
#define SHADOW_ALPHA uLoupe[2].z
#define SHADOW_SIZE uLoupe[2].w
#define PRESENCE uLoupe[3].x
#define INNER_SHINE_SIZE uLoupe[3].y
#define INNER_SHINE_STRENGTH uLoupe[3].z
#define INNER_RAINBOW uLoupe[3].w
#define INNER_RAINBOW_SPAN_START uLoupe[4].x
#define OUTER_SHINE_SIZE uLoupe[4].y
#define OUTER_SHINE_STRENGTH uLoupe[4].z
#define OUTER_RAINBOW uLoupe[4].w
#define OUTER_RAINBOW_SPAN_START uLoupe[5].x
#define POOL_WHITE_LEVEL uLoupe[5].y
#define SHINE_POLISH uLoupe[5].z
#define SHINE_ARC_WIDTH uLoupe[5].w
#define SHINE_ARC_EDGE uLoupe[6].x
#define SHINE_INNER_ARC_WIDTH uLoupe[6].y
#define SHINE_INNER_ARC_EDGE uLoupe[6].z
#define LIGHT_WARMTH uLoupe[6].w
#define RAINBOW_SPECTRUM_START uLoupe[7].x
#define RAINBOW_SPECTRUM_END uLoupe[7].y
#define RAINBOW_CONDENSE uLoupe[7].z
#define RING_SAMPLING uLoupe[7].w
#define RIM_REFLECTION_STRENGTH uLoupe[8].x
#define RIM_REFLECTION_REACH uLoupe[8].y
#define RIM_REFLECTION_BEVEL uLoupe[8].z
#define CANVAS_H uLoupe[9].x
#define SMEAR_QUALITY uLoupe[9].y
#define CENTER vec2(CX, CY)
#define LAMP vec3(1.0, 0.98, 0.95)
#define TAU 6.283185307179586

float enc1(float x) { return x <= 0.0031308 ? x * 12.92 : 1.055 * pow(x, 1.0 / 2.4) - 0.055; }
float dec1(float x) { return x <= 0.04045 ? x / 12.92 : pow((x + 0.055) / 1.055, 2.4); }
vec4 toGamma(vec4 c) {
    if (c.a <= 0.0) return vec4(0.0);
    vec3 s = clamp(c.rgb / c.a, 0.0, 1.0);
    return vec4(vec3(enc1(s.r), enc1(s.g), enc1(s.b)) * c.a, c.a);
}
vec4 toLinearColour(vec4 c) {
    if (c.a <= 0.0) return vec4(0.0);
    vec3 s = clamp(c.rgb / c.a, 0.0, 1.0);
    return vec4(vec3(dec1(s.r), dec1(s.g), dec1(s.b)) * c.a, c.a);
}
// q: top-down canvas pixels.
vec2 imagePoint(vec2 q) { return vec2(q.x, CANVAS_H - q.y); }
vec4 plainAt(vec2 q) { return toGamma(tv_sample0(imagePoint(q))); }
vec4 contentAt(vec2 q) { return toGamma(tv_sample1(imagePoint(q))); }
vec4 frostAt(vec2 q) { return toGamma(tv_sample2(imagePoint(q))); }

float bayer8(vec2 q) {
    ivec2 i = ivec2(floor(q));
    int x = ((i.x % 8) + 8) % 8;
    int y = ((i.y % 8) + 8) % 8;
    float value = 0.0;
    float weight = 16.0;
    for (int k = 0; k < 3; ++k) {
        int xk = (x >> k) & 1;
        int yk = (y >> k) & 1;
        value += float(((xk + yk) % 2) * 2 + yk) * weight;
        weight *= 0.25;
    }
    return value / 64.0;
}
vec4 ditherColor(vec4 col, float b) { return vec4(col.rgb + (b - 0.5) / 255.0 * col.a, col.a); }
vec4 blendLayers(vec4 fg, vec4 bg) { return fg + bg * (1.0 - fg.a); }
float bevelArcSlope(float t) { return min(t * t / sqrt(1.0 - min(t * t, 0.99)), 6.0); }
float maxChannel(vec3 c) { return max(c.r, max(c.g, c.b)); }
vec4 composeRelight(vec4 col, float shadow, vec3 light, float diffuseShare, float sheenShare) {
    vec3 diffuse = light * diffuseShare;
    vec3 sheen = light * sheenShare;
    vec3 lit = col.rgb * ((1.0 - shadow) + diffuse - sheen) + sheen;
    return vec4(lit / max(maxChannel(lit), 1.0), min(col.a + (1.0 - col.a) * shadow + maxChannel(sheen), 1.0));
}
vec4 pmaToBlurLinear(vec4 col) {
    vec3 rgb = clamp(col.rgb, 0.0, col.a);
    return vec4(rgb * rgb / max(col.a, 0.00001), col.a);
}
vec4 pmaToDisplay(vec4 col) { return vec4(sqrt(max(col.rgb * col.a, 0.0)), col.a); }
float bumpI(float x) {
    float y = clamp(x, -1.0, 1.0);
    return y - (2.0 / 3.0) * y * y * y + 0.2 * y * y * y * y * y;
}
float bump(float a, float b, float m, float w) { return (bumpI((b - m) / w) - bumpI((a - m) / w)) * w; }
vec3 bandWeight(float a, float b) {
    return vec3(bump(a, b, 0.85, 0.7) + 0.3 * bump(a, b, -0.95, 0.35), bump(a, b, 0.05, 0.65), bump(a, b, -0.75, 0.65));
}

vec4 offsets(vec2 q) {
    vec2 rel = q - CENTER;
    float d = length(rel);
    if (d >= RADIUS || d < 0.001) return vec4(0.0);
    vec2 magnify = rel * (1.0 - 1.0 / ZOOM);
    float band = max(BEVEL, 1.0);
    if (d <= RADIUS - band) return vec4(magnify, 0.0, 0.0);
    vec2 dir = rel / d;
    float t = clamp((d - (RADIUS - band)) / band, 0.0, 1.0);
    float bend = bevelArcSlope(t) * (1.0 - 1.0 / 1.5) * BEVEL;
    return vec4(magnify + dir * bend, dir * bend * 0.35 * CHROMA);
}

float outerShadow(vec2 q) {
    if (SHADOW_ALPHA <= 0.001) return 0.0;
    vec2 rel = q - CENTER;
    float reach = max(SHADOW_SIZE, 1.0);
    float hover = min(reach, 0.25 * RADIUS);
    float throwLength = min(LIGHT_TILT * hover, 0.45 * reach);
    float thrown = length(rel + LD * throwLength);
    float eff = max(reach - throwLength, 0.4 * reach);
    float fall = clamp(1.0 - (thrown - RADIUS) / eff, 0.0, 1.0);
    float facing = dot(rel, LD) / max(length(rel), 0.001);
    float litSide = 1.0 + (0.6 - 1.0) * (facing + 1.0) / 2.0;
    return SHADOW_ALPHA * litSide * fall * fall;
}

float poolPresence() { return min(BEVEL * 0.5, 1.0) * PRESENCE; }

float outerPoolDepth(vec2 q) {
    if (poolPresence() <= 0.001 || OUTER_SHINE_STRENGTH <= 0.0) return -1.0;
    float shift = min(RADIUS * OUTER_SHINE_SIZE, 0.45 * max(SHADOW_SIZE, 1.0));
    return RADIUS - length(q - CENTER + LD * shift);
}

// xy: the reflected point, z: its weight (0: none).
vec3 rimReflection(vec2 q) {
    vec2 rel = q - CENTER;
    float d = length(rel);
    float scale = RIM_REFLECTION_STRENGTH * min(BEVEL * 0.5, 1.0) * PRESENCE;
    if (scale <= 0.001 || d >= RADIUS || d < 0.001) return vec3(0.0);
    float band = max(min(BEVEL * RIM_REFLECTION_BEVEL, RADIUS), 1.0);
    if (d <= RADIUS - band) return vec3(0.0);
    float t = clamp((d - (RADIUS - band)) / band, 0.0, 1.0);
    float s = bevelArcSlope(t);
    float cosI = 1.0 / sqrt(1.0 + s * s);
    float f = 0.04 + 0.96 * pow(1.0 - cosI, 5.0);
    float w = clamp(f * smoothstep(1.0, 1.5, s) * scale, 0.0, 1.0);
    if (w <= 0.004) return vec3(0.0);
    float hover = 0.25 * RADIUS;
    float landing = min(hover * 2.0 * s / max(s * s - 1.0, 0.05), RADIUS * max(RIM_REFLECTION_REACH, 0.05));
    float sd = max(d + landing, RADIUS + 1.0);
    return vec3(CENTER + rel / d * sd, w);
}

vec3 poolLight(float t, float spanStart, float rainbow) {
    float s01 = clamp((t - spanStart) / (1.0 - spanStart), 0.0, 1.0);
    float prog = pow(s01, max(RAINBOW_CONDENSE, 0.01));
    float hue = (RAINBOW_SPECTRUM_START + (RAINBOW_SPECTRUM_END - RAINBOW_SPECTRUM_START) * prog) * TAU;
    float sat = smoothstep(0.0, 0.4, s01);
    float amp = rainbow * 0.35 * sat;
    float level = POOL_WHITE_LEVEL + (1.0 - POOL_WHITE_LEVEL) * sat;
    float wa = (LIGHT_WARMTH - 0.5) * 2.0 * 0.25;
    return level * vec3((1.0 + amp * cos(hue)) * (1.0 + 0.878 * wa), (1.0 + amp * cos(hue - TAU / 3.0)) * (1.0 - 0.023 * wa),
                        (1.0 + amp * cos(hue - 2.0 * TAU / 3.0)) * (1.0 - 0.851 * wa));
}

// x: on the lit side, y: on the back side.
vec2 shineArc(float widthValue, float edgeValue, float soft, float lit, float back) {
    float ew = clamp(widthValue, 0.05, 1.0);
    float ee = clamp(edgeValue, 0.0, 1.0);
    float start = 1.0 - ew;
    float fade = max((ew + (0.02 - ew) * ee) * (1.0 + soft * 0.5), 0.01);
    return vec2(smoothstep(start, start + fade, lit),
                0.28 * smoothstep(start + 0.25 * ew, start + fade + 0.25 * ew, back));
}

vec4 shading(vec4 col, vec2 q, float coverage, float b) {
    vec2 rel = q - CENTER;
    float d = length(rel);
    float band = max(BEVEL, 1.0);
    float reach = max(SHADOW_SIZE, 1.0);
    float shadow = coverage < 1.0 ? outerShadow(q) * (1.0 - coverage) : 0.0;
    vec3 pool = vec3(0.0);
    float pp = poolPresence();
    if (pp > 0.001) {
        if (coverage > 0.001) {
            float shift = max(RADIUS * INNER_SHINE_SIZE, 0.0001);
            float u = clamp((length(rel - LD * shift) - RADIUS) / shift, 0.0, 1.0);
            pool += poolLight(u, INNER_RAINBOW_SPAN_START, INNER_RAINBOW) * u * u * INNER_SHINE_STRENGTH * pp * coverage;
        }
        if (coverage < 1.0) {
            float shift = max(min(RADIUS * OUTER_SHINE_SIZE, 0.45 * reach), 0.0001);
            float u = clamp((RADIUS - length(rel + LD * shift)) / shift, 0.0, 1.0);
            pool += poolLight(1.0 - u, OUTER_RAINBOW_SPAN_START, OUTER_RAINBOW) * u * u * OUTER_SHINE_STRENGTH * pp *
                    (1.0 - coverage);
        }
    }
    if (shadow + pool.r + pool.g + pool.b > 0.0) col = composeRelight(col, shadow, LAMP * pool, 1.0, 0.35);
    if (coverage <= 0.0 || d >= RADIUS || d < 0.001) return col;

    float bandScale = pow(3.0, (0.5 - SHINE_POLISH) * 2.0);
    float shineBand = max(RADIUS * 0.036 * bandScale, 1.0);
    float innerShineBand = 50.0 * shineBand;
    if (d < RADIUS - max(band, innerShineBand)) return col;
    vec2 dir = rel / d;
    float t = clamp((d - (RADIUS - band)) / band, 0.0, 1.0);
    float bp = min(BEVEL * 0.5, 1.0);
    float facing = dot(dir, LD);
    float back = max(-facing, 0.0);
    float lit = max(facing, 0.0);
    float rimWeight = t * t * bp * coverage;
    float rimDist = RADIUS - d;
    float coreBand = pow(clamp(1.0 - rimDist / shineBand, 0.0, 1.0), 2.5);
    float u = clamp(1.0 - rimDist / innerShineBand, 0.0, 1.0);
    float innerBand = u * u * (3.0 - 2.0 * u) * 0.1;
    float soft = clamp(4.0 / max(SHINE_EXPONENT, 1.0), 0.0, 1.0);
    vec2 outerArc = shineArc(SHINE_ARC_WIDTH, SHINE_ARC_EDGE, soft, lit, back);
    vec2 innerArc = shineArc(SHINE_INNER_ARC_WIDTH, SHINE_INNER_ARC_EDGE, soft, lit, back);
    float primary = outerArc.x * coreBand + innerArc.x * innerBand;
    float secondary = outerArc.y * coreBand + innerArc.y * innerBand;
    float ambient = coreBand + innerBand;
    float surface = bp * coverage * PRESENCE * 1.05;
    vec3 rim = (LAMP * primary + vec3(0.9, 0.96, 1.05) * LAMP * secondary + LAMP * 0.05 * ambient) * surface;
    rim *= 1.0 + (b - 0.5) * 0.8;
    col = vec4(col.rgb * (1.0 - 0.14 * rimWeight), col.a);
    if (rim.r + rim.g + rim.b > 0.0) col = composeRelight(col, 0.0, rim, 0.9, 0.55);
    return col;
}

vec4 kernelMain(vec2 p) {
    vec2 q = vec2(p.x, CANVAS_H - p.y);
    vec4 plainC = plainAt(q);
    vec4 glass = vec4(0.0);
    float jitter = bayer8(q);
    const float aa = 1.5;
    vec2 rel = q - CENTER;
    float d = length(rel);
    if (d > RADIUS + SHADOW_SIZE + aa) return toLinearColour(plainC);
    float coverage = clamp((RADIUS - d) / aa, 0.0, 1.0);
    if (coverage <= 0.0) {
        if (outerPoolDepth(q) > 0.0) {
            glass = ditherColor(shading(plainC, q, 0.0, jitter), jitter);
        } else {
            float sh = outerShadow(q);
            if (sh > 0.0) {
                float n = bayer8(q + vec2(4.0)) / 255.0 * min(64.0 * sh, 1.0);
                glass = vec4(n, n, n, clamp(sh + (jitter - 0.5) * (1.5 / 255.0) * sh, 0.0, 1.0));
            }
        }
    } else {
        vec4 off = offsets(q);
        vec2 magnify = (d >= 0.001 && d < RADIUS) ? rel * (1.0 - 1.0 / ZOOM) : vec2(0.0);
        vec2 bendOnly = off.xy - magnify;
        vec2 split = off.zw;
        vec4 v;
        if (length(split) < 0.75) {
            v = contentAt(q - bendOnly);
        } else {
            float boost = max(RING_SAMPLING, 0.25);
            float budget = SMEAR_QUALITY * max(boost, 1.0);
            int n = int(floor(clamp(ceil(length(split)) * boost, 3.0, budget)));
            vec3 colour = vec3(0.0);
            vec3 weight = vec3(0.0);
            float alpha = 0.0;
            for (int i = 0; i < n; ++i) {
                float be = 1.0 - 2.0 * float(i) / float(n);
                float bs = be - 2.0 / float(n);
                vec2 at = q - bendOnly + split * (be - fract(jitter + 0.61803398875 * float(i)) * 2.0 / float(n));
                vec4 s = pmaToBlurLinear(contentAt(at));
                vec3 w = bandWeight(bs, be);
                colour += s.rgb * w;
                weight += w;
                alpha += s.a;
            }
            v = pmaToDisplay(vec4(colour / max(weight, vec3(0.000001)), alpha / float(n)));
        }
        vec4 inside = v.a >= 1.0 ? v : blendLayers(v, frostAt(q - off.xy));
        vec3 r = rimReflection(q);
        if (r.z > 0.0) {
            vec4 rc = plainAt(r.xy);
            float rs = outerShadow(r.xy);
            inside = inside + (vec4(rc.rgb * (1.0 - rs), rc.a) - inside) * r.z;
        }
        vec4 mixed = coverage >= 1.0 ? inside : plainC + (inside - plainC) * coverage;
        glass = ditherColor(shading(mixed, q, coverage, jitter), jitter);
    }
    return toLinearColour(blendLayers(glass, plainC));
}
)";

constexpr std::array<const char*, 10> uniformNames{"uLoupe[0]", "uLoupe[1]", "uLoupe[2]", "uLoupe[3]", "uLoupe[4]",
                                                   "uLoupe[5]", "uLoupe[6]", "uLoupe[7]", "uLoupe[8]", "uLoupe[9]"};

// The rim reflects and the shadow reaches across the canvas; the content and the frost are read inside the lens.
Rect glassReach(int input, const Rect& output, const KernelArguments& arguments) {
    const auto& a = arguments.find("uLoupe[0]")->values;
    const double canvasW = arguments.find("uLoupe[8]")->values[3];
    const double canvasH = arguments.find("uLoupe[9]")->values[0];
    const Rect canvas(0, 0, canvasW, canvasH);
    if (input == 0) {
        return ImageRect::unite(output, canvas);
    }
    const double half = 2 * a[2] + 4;
    return ImageRect::intersect(Rect(a[0] - half, canvasH - a[1] - half, 2 * half, 2 * half), canvas);
}

double clamped(double x, double lo, double hi) {
    return std::min(hi, std::max(lo, x));
}

}  // namespace

std::optional<LoupeUniforms> LoupeUniforms::make(const LoupeState& s, const Rect& content, const Rect01& crop,
                                                 Size videoSize, Size canvas) {
    const double vw = videoSize.width;
    const double vh = videoSize.height;
    if (!(vw > 0) || !(vh > 0) || !(crop.width > 0) || !(crop.height > 0)) {
        return std::nullopt;
    }
    const double rPx = std::max(s.radius, 0.0) * vw;
    if (!(rPx > 0.5)) {
        return std::nullopt;
    }
    const double b = clamped(s.bevelRatio, 0, 1);
    const double z = std::max(0.05, s.zoom);
    if (!(rPx * b > 0.05 || std::abs(z - 1) > 0.001 || s.shadowAlpha > 0.001)) {
        return std::nullopt;
    }
    const double k = content.width() / (crop.width * vw);
    LoupeUniforms u;
    u.centerX = float(content.minX() + (s.center.x - crop.x) / crop.width * content.width());
    u.centerY = float(content.minY() + (s.center.y - crop.y) / crop.height * content.height());
    u.radius = float(rPx * k);
    u.bevel = float(b * rPx * k);
    u.zoom = float(z);
    u.chromaticAberration = float(clamped(s.chromaticAberration, 0, 1));
    const Point light{(s.lightSource.x - s.center.x) * vw, (s.lightSource.y - s.center.y) * vh};
    const double distance = std::hypot(light.x, light.y);
    if (distance < 0.001) {
        u.lightDirX = 0;
        u.lightDirY = -1;
    } else {
        u.lightDirX = float(light.x / distance);
        u.lightDirY = float(light.y / distance);
    }
    u.shineExponent = float(clamped(distance / (0.1 * vw), 1.5, 24));
    u.lightTilt = float(std::min(distance / (std::max(0.05, s.lightHeight) * vw), 2.0));
    u.shadowAlpha = float(clamped(s.shadowAlpha, 0, 1));
    u.shadowSize = float(0.9 * vw * k);
    u.presence = float(clamped(s.presence, 0, 1));
    u.canvasW = float(canvas.width);
    u.canvasH = float(canvas.height);
    if (!std::isfinite(u.centerX) || !std::isfinite(u.centerY) || !std::isfinite(u.radius) ||
        !std::isfinite(u.shadowSize)) {
        return std::nullopt;
    }
    return u;
}

std::array<float, 40> LoupeUniforms::values() const {
    std::array<float, 40> out{};
    std::memcpy(out.data(), this, sizeof(out));
    return out;
}

const GPUKernel& LoupeRenderer::kernel() {
    static const GPUKernel kernel("loupeGlass", glassSource, 3, glassReach);
    return kernel;
}

GPUImage LoupeRenderer::apply(const GPUImage& plain, const GPUImage& content, const GPUImage& frost,
                              const LoupeUniforms& u) {
    const Rect canvas(0, 0, u.canvasW, u.canvasH);
    const double e = double(u.radius) + u.shadowSize + 2;
    const Rect square(u.centerX - e, u.centerY - e, 2 * e, 2 * e);
    if (ImageRect::isEmpty(canvas) || ImageRect::isEmpty(ImageRect::intersect(square, canvas))) {
        return plain;
    }
    const std::array<float, 40> v = u.values();
    KernelArguments arguments;
    for (int i = 0; i < 10; ++i) {
        arguments.set(uniformNames[std::size_t(i)], v[std::size_t(4 * i)], v[std::size_t(4 * i + 1)],
                      v[std::size_t(4 * i + 2)], v[std::size_t(4 * i + 3)]);
    }
    return kernel().apply(canvas, {plain.cropped(canvas), content.cropped(canvas), frost.cropped(canvas)}, arguments);
}

}  // namespace tavrin
