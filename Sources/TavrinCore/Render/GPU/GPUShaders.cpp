#include "TavrinCore/Render/GPU/GPUShaders.h"

#include <array>
#include <initializer_list>

namespace tavrin::GPUShaders {

namespace {

#define TV_INPUT_UNIFORMS(i)                                                                                       \
    InputUniforms {                                                                                                \
        "uI" #i "kind", "uI" #i "M", "uI" #i "T", "uI" #i "CM", "uI" #i "CT", "uI" #i "clipOut", "uI" #i "clipSrc", "uI" #i "clamp",            \
            "uI" #i "hasClamp", "uI" #i "color", "uI" #i "layout", "uI" #i "size", "uI" #i "tex"                     \
    }

const std::array<InputUniforms, maxInputs> inputNames = {TV_INPUT_UNIFORMS(0), TV_INPUT_UNIFORMS(1),
                                                          TV_INPUT_UNIFORMS(2), TV_INPUT_UNIFORMS(3)};

// kind 0: transparent; 1: a colour; 2: a texture. The clip rectangles are (minX, minY, maxX, maxY), half open,
// one in the space the clip map (CM, CT) takes the output to, one in texture coordinates;
// the layout is (texture region origin x, y, texels per unit, margin in texels).
constexpr const char* samplerTemplate = R"(
uniform int uI#kind;
uniform vec4 uI#M;
uniform vec2 uI#T;
uniform vec4 uI#CM;
uniform vec2 uI#CT;
uniform vec4 uI#clipOut;
uniform vec4 uI#clipSrc;
uniform vec4 uI#clamp;
uniform int uI#hasClamp;
uniform vec4 uI#color;
uniform vec4 uI#layout;
uniform vec2 uI#size;
uniform sampler2D uI#tex;
vec4 tv_sample#(vec2 p) {
    if (uI#kind == 0) return vec4(0.0);
    vec2 k = vec2(uI#CM.x * p.x + uI#CM.z * p.y, uI#CM.y * p.x + uI#CM.w * p.y) + uI#CT;
    if (any(lessThan(k, uI#clipOut.xy)) || any(greaterThanEqual(k, uI#clipOut.zw))) return vec4(0.0);
    vec2 q = vec2(uI#M.x * p.x + uI#M.z * p.y, uI#M.y * p.x + uI#M.w * p.y) + uI#T;
    if (any(lessThan(q, uI#clipSrc.xy)) || any(greaterThanEqual(q, uI#clipSrc.zw))) return vec4(0.0);
    if (uI#kind == 1) return uI#color;
    if (uI#hasClamp != 0) q = clamp(q, uI#clamp.xy, uI#clamp.zw);
    vec2 texel = (q - uI#layout.xy) * uI#layout.z + uI#layout.w;
    return texture(uI#tex, texel / uI#size);
}
)";

constexpr const char* helperSource = R"(
vec4 tv_premultiply(vec4 c) { return vec4(c.rgb * c.a, c.a); }
vec4 tv_unpremultiply(vec4 c) { return c.a > 0.0 ? vec4(c.rgb / c.a, c.a) : vec4(0.0); }
float tv_toLinear1(float x) {
    float a = abs(x);
    return sign(x) * (a <= 0.04045 ? a / 12.92 : pow((a + 0.055) / 1.055, 2.4));
}
float tv_toSRGB1(float x) {
    float a = abs(x);
    return sign(x) * (a <= 0.0031308 ? a * 12.92 : 1.055 * pow(a, 1.0 / 2.4) - 0.055);
}
vec3 tv_toLinear(vec3 c) { return vec3(tv_toLinear1(c.r), tv_toLinear1(c.g), tv_toLinear1(c.b)); }
vec3 tv_toSRGB(vec3 c) { return vec3(tv_toSRGB1(c.r), tv_toSRGB1(c.g), tv_toSRGB1(c.b)); }
// The transfer functions on 0...1 (values outside are clamped) by polynomials, for the per-pixel passes of video
// frames: within 0.07/1023 of tv_toSRGB, and within 0.23/1023 of tv_toLinear once encoded again.
vec3 tv_toSRGBFast(vec3 c) {
    vec3 x = clamp(c, 0.0, 1.0);
    vec3 t = sqrt(sqrt(x));
    vec3 curve = -0.06521711 + t * (0.20076301 + t * (1.11067055 + t * (-0.32271047 + t * 0.07654007)));
    return mix(curve, x * 12.92, lessThanEqual(x, vec3(0.0031308)));
}
vec3 tv_toLinearFast(vec3 c) {
    vec3 x = clamp(c, 0.0, 1.0);
    vec3 curve = 0.00094526 +
                 x * (0.03244321 + x * (0.51648616 + x * (0.70084768 + x * (-0.40905556 + x * (0.20728506 + x * -0.04896068)))));
    return mix(curve, x / 12.92, lessThanEqual(x, vec3(0.04045)));
}
)";

// Shader text from its parts, in one buffer of the whole length.
std::string joined(std::initializer_list<std::string_view> parts) {
    std::size_t length = 0;
    for (const std::string_view part : parts) {
        length += part.size();
    }
    std::string text;
    text.reserve(length);
    for (const std::string_view part : parts) {
        text.append(part);
    }
    return text;
}

std::string header() { return joined({"#version 430 core\nout vec4 tv_fragColor;\n", helperSource}); }

}  // namespace

const InputUniforms& inputUniforms(int input) { return inputNames[std::size_t(input)]; }

std::string_view helpers() { return helperSource; }

std::string pass(int inputs, std::string_view body) {
    std::string source = header();
    source += "uniform vec4 uOut;\nuniform vec4 uExtent;\n";
    for (int i = 0; i < inputs; ++i) {
        std::string sampler = samplerTemplate;
        for (std::size_t at = sampler.find('#'); at != std::string::npos; at = sampler.find('#', at)) {
            sampler.replace(at, 1, std::to_string(i));
        }
        source += sampler;
    }
    source += body;
    source += "\nvoid main() {\n"
              "    vec2 p = uOut.xy + (gl_FragCoord.xy - vec2(uOut.w)) * uOut.z;\n"
              "    bool outside = any(lessThan(p, uExtent.xy)) || any(greaterThanEqual(p, uExtent.zw));\n"
              "    tv_fragColor = outside ? vec4(0.0) : tv_pass(p);\n"
              "}\n";
    return source;
}

const char* const copyBody = "vec4 tv_pass(vec2 p) { return tv_sample0(p); }\n";

const char* const compositeBody = R"(
uniform int uMode;
vec4 tv_pass(vec2 p) {
    vec4 s = tv_sample0(p);
    vec4 d = tv_sample1(p);
    switch (uMode) {
        case 0: return s + d * (1.0 - s.a);
        case 1: return s * d.a;
        case 2: return s * (1.0 - d.a);
        case 3: return s * d.a + d * (1.0 - s.a);
        case 4: return d + s * (1.0 - d.a);
        case 5: return d * s.a;
        case 6: return d * (1.0 - s.a);
        case 7: return d * s.a + s * (1.0 - d.a);
        case 8: return s + d;
        case 9: return max(s, d);
        case 10: return min(s, d);
        case 11: return s * d + s * (1.0 - d.a) + d * (1.0 - s.a);
        default: return s + d - s * d;
    }
}
)";

const char* const blendWithMaskBody = R"(
vec4 tv_pass(vec2 p) {
    float m = clamp(tv_sample2(p).g, 0.0, 1.0);
    return mix(tv_sample1(p), tv_sample0(p), m);
}
)";

const char* const colorMatrixBody = R"(
uniform mat4 uMatrix;
uniform vec4 uBias;
uniform vec4 uMin;
uniform vec4 uMax;
vec4 tv_pass(vec2 p) {
    vec4 c = uMatrix * tv_unpremultiply(tv_sample0(p)) + uBias;
    c = clamp(c, uMin, uMax);
    c.a = clamp(c.a, 0.0, 1.0);
    return tv_premultiply(c);
}
)";

const char* const toneCurveBody = R"(
uniform int uToSRGB;
vec4 tv_pass(vec2 p) {
    vec4 c = tv_unpremultiply(tv_sample0(p));
    c.rgb = uToSRGB != 0 ? tv_toSRGB(c.rgb) : tv_toLinear(c.rgb);
    return tv_premultiply(c);
}
)";

// Taps k = -uTaps ... uTaps along uStep, weighted by uWeights[|k|].
const char* const blurBody = R"(
uniform vec2 uStep;
uniform int uTaps;
uniform float uWeights[64];
vec4 tv_pass(vec2 p) {
    vec4 sum = tv_sample0(p) * uWeights[0];
    for (int k = 1; k <= uTaps; ++k) {
        vec2 offset = uStep * float(k);
        sum += (tv_sample0(p - offset) + tv_sample0(p + offset)) * uWeights[k];
    }
    return sum;
}
)";

// The mean of the four finer pixels that make up one coarser pixel; uQuarter is a quarter of the coarse pixel.
const char* const downsampleBody = R"(
uniform float uQuarter;
vec4 tv_pass(vec2 p) {
    return 0.25 * (tv_sample0(p + vec2(-uQuarter, -uQuarter)) + tv_sample0(p + vec2(uQuarter, -uQuarter)) +
                   tv_sample0(p + vec2(-uQuarter, uQuarter)) + tv_sample0(p + vec2(uQuarter, uQuarter)));
}
)";

const char* const gradientBody = R"(
uniform vec2 uStart;
uniform vec2 uEnd;
uniform int uCount;
uniform float uLocations[32];
uniform vec4 uColors[32];
vec4 tv_pass(vec2 p) {
    vec2 axis = uEnd - uStart;
    float lengthSquared = dot(axis, axis);
    float t = lengthSquared > 0.0 ? dot(p - uStart, axis) / lengthSquared : 0.0;
    vec4 c = uColors[0];
    if (t >= uLocations[uCount - 1]) {
        c = uColors[uCount - 1];
    } else if (t > uLocations[0]) {
        for (int i = 0; i + 1 < uCount; ++i) {
            if (t < uLocations[i + 1]) {
                float span = uLocations[i + 1] - uLocations[i];
                float f = span > 0.0 ? (t - uLocations[i]) / span : 1.0;
                c = mix(uColors[i], uColors[i + 1], f);
                break;
            }
        }
    }
    return tv_premultiply(vec4(tv_toLinear(c.rgb), c.a));
}
)";

// Sums of 2 × 2 pixels of the region uRegion (minX, minY, maxX, maxY); pixels outside it add nothing.
const char* const sumFirstBody = R"(
uniform vec4 uRegion;
uniform float uScale;
vec4 tv_pass(vec2 p) {
    vec4 sum = vec4(0.0);
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            vec2 c = p + vec2(float(i) - 0.5, float(j) - 0.5);
            if (all(greaterThanEqual(c, uRegion.xy)) && all(lessThan(c, uRegion.zw))) sum += tv_sample0(c);
        }
    }
    return sum * uScale;
}
)";

// One doubling step of the sparse table of horizontal maxima (or minima): uOffset is half the new span.
const char* const morphologyStepBody = R"(
uniform float uOffset;
uniform int uMaximum;
vec4 tv_pass(vec2 p) {
    vec4 a = tv_sample0(p);
    vec4 b = tv_sample0(p + vec2(uOffset, 0.0));
    return uMaximum != 0 ? max(a, b) : min(a, b);
}
)";

std::string morphologyDisc() {
    // Level k holds, at column x, the extreme of the 2^k pixels starting at x. Each row of the disc is one span,
    // answered by two overlapping level lookups.
    return pass(0, R"(
uniform sampler2D uL0;
uniform sampler2D uL1;
uniform sampler2D uL2;
uniform sampler2D uL3;
uniform sampler2D uL4;
uniform sampler2D uL5;
uniform sampler2D uL6;
uniform sampler2D uL7;
uniform sampler2D uL8;
uniform vec4 uLevelRegion;
uniform ivec2 uLevelPixels;
uniform float uRadius;
uniform int uMaximum;
vec4 level(int k, ivec2 t) {
    if (t.x < 0 || t.y < 0 || t.x >= uLevelPixels.x || t.y >= uLevelPixels.y) return vec4(0.0);
    ivec2 at = t + ivec2(1);
    switch (k) {
        case 0: return texelFetch(uL0, at, 0);
        case 1: return texelFetch(uL1, at, 0);
        case 2: return texelFetch(uL2, at, 0);
        case 3: return texelFetch(uL3, at, 0);
        case 4: return texelFetch(uL4, at, 0);
        case 5: return texelFetch(uL5, at, 0);
        case 6: return texelFetch(uL6, at, 0);
        case 7: return texelFetch(uL7, at, 0);
        default: return texelFetch(uL8, at, 0);
    }
}
vec4 tv_pass(vec2 p) {
    ivec2 t = ivec2(floor(p - uLevelRegion.xy));
    int r = int(floor(uRadius));
    vec4 result = uMaximum != 0 ? vec4(-1e30) : vec4(1e30);
    for (int dy = -r; dy <= r; ++dy) {
        int w = int(floor(sqrt(max(uRadius * uRadius - float(dy * dy), 0.0))));
        int span = 2 * w + 1;
        int k = int(floor(log2(float(span)) + 1e-4));
        int width = 1 << k;
        vec4 a = level(k, ivec2(t.x - w, t.y + dy));
        vec4 b = level(k, ivec2(t.x + w - width + 1, t.y + dy));
        result = uMaximum != 0 ? max(result, max(a, b)) : min(result, min(a, b));
    }
    return result;
}
)");
}

std::string sumReduce() {
    return joined({header(), R"(
uniform sampler2D uSource;
uniform ivec2 uSourceOffset;
uniform ivec2 uSourcePixels;
uniform float uScale;
void main() {
    ivec2 o = ivec2(gl_FragCoord.xy) * 2;
    vec4 sum = vec4(0.0);
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            ivec2 t = o + ivec2(i, j);
            if (t.x < uSourcePixels.x && t.y < uSourcePixels.y) sum += texelFetch(uSource, t + uSourceOffset, 0);
        }
    }
    tv_fragColor = sum * uScale;
}
)"});
}

std::string importRGBA8() {
    // The raw texture holds the rows as they were in memory, top row first.
    return pass(0, R"(
uniform sampler2D uRaw;
uniform ivec2 uPixels;
uniform int uPremultiplied;
uniform int uOpaque;
vec4 tv_pass(vec2 p) {
    ivec2 t = ivec2(floor(p.x), uPixels.y - 1 - int(floor(p.y)));
    if (p.x < 0.0 || p.y < 0.0 || t.x >= uPixels.x || t.y < 0) return vec4(0.0);
    vec4 c = texelFetch(uRaw, t, 0);
    if (uOpaque != 0) c.a = 1.0;
    if (uPremultiplied != 0 && uOpaque == 0) c = tv_unpremultiply(c);
    return tv_premultiply(vec4(tv_toLinear(c.rgb), c.a));
}
)");
}

std::string importYUV() {
    // uCoefficients: (Kr, Kb); uRange: (luma offset, luma scale, chroma offset, chroma scale) on normalised
    // samples; uSampleScale turns a normalised texture value into the stream's normalised code value.
    return pass(0, R"(
uniform sampler2D uLuma;
uniform sampler2D uChromaB;
uniform sampler2D uChromaR;
uniform int uInterleaved;
uniform ivec2 uPixels;
uniform vec2 uChromaPixels;
uniform vec2 uCoefficients;
uniform vec4 uRange;
uniform float uSampleScale;
vec4 tv_pass(vec2 p) {
    ivec2 t = ivec2(floor(p.x), uPixels.y - 1 - int(floor(p.y)));
    if (p.x < 0.0 || p.y < 0.0 || t.x >= uPixels.x || t.y < 0) return vec4(0.0);
    float y = (texelFetch(uLuma, t, 0).r * uSampleScale - uRange.x) * uRange.y;
    vec2 c = (vec2(t) + 0.5) * 0.5 / uChromaPixels;
    vec2 cbcr = uInterleaved != 0 ? texture(uChromaB, c).rg : vec2(texture(uChromaB, c).r, texture(uChromaR, c).r);
    cbcr = (cbcr * uSampleScale - uRange.z) * uRange.w;
    float kr = uCoefficients.x;
    float kb = uCoefficients.y;
    float r = y + 2.0 * (1.0 - kr) * cbcr.y;
    float b = y + 2.0 * (1.0 - kb) * cbcr.x;
    float g = (y - kr * r - kb * b) / (1.0 - kr - kb);
    return vec4(tv_toLinearFast(vec3(r, g, b)), 1.0);
}
)");
}

std::string exportRGBA8() {
    // Output rows run from the top of uRegion (minX, maxY) down, so that memory holds the top row first.
    return pass(1, R"(
uniform vec2 uRegion;
vec4 tv_read(vec2 fragment) { return tv_sample0(vec2(uRegion.x + fragment.x, uRegion.y - fragment.y)); }
vec4 tv_pass(vec2 p) {
    vec4 c = tv_unpremultiply(tv_read(gl_FragCoord.xy));
    c.a = clamp(c.a, 0.0, 1.0);
    c.rgb = clamp(tv_toSRGB(c.rgb), 0.0, 1.0);
    return tv_premultiply(c);
}
)");
}

std::string exportLinear() {
    return pass(1, R"(
uniform vec2 uRegion;
vec4 tv_pass(vec2 p) { return tv_sample0(vec2(uRegion.x + gl_FragCoord.x, uRegion.y - gl_FragCoord.y)); }
)");
}

namespace {
// Encoded R'G'B' of an output pixel composited over black.
constexpr const char* encodedPixel = R"(
uniform vec2 uRegion;
uniform vec2 uCoefficients;
uniform vec4 uRange;
vec3 tv_encoded(vec2 fragment) {
    vec4 c = tv_sample0(vec2(uRegion.x + fragment.x, uRegion.y - fragment.y));
    return tv_toSRGBFast(c.rgb);
}
float tv_luma(vec3 c) { return uCoefficients.x * c.r + (1.0 - uCoefficients.x - uCoefficients.y) * c.g + uCoefficients.y * c.b; }
)";
}  // namespace

std::string exportLuma() {
    // uRange: (luma offset, luma scale, chroma offset, chroma scale) from 0...1 values to normalised codes.
    return pass(1, joined({encodedPixel, R"(
vec4 tv_pass(vec2 p) {
    float y = tv_luma(tv_encoded(gl_FragCoord.xy));
    return vec4(uRange.x + uRange.y * y, 0.0, 0.0, 1.0);
}
)"}));
}

std::string exportChroma() {
    return pass(1, joined({encodedPixel, R"(
uniform vec2 uPixels;
vec4 tv_pass(vec2 p) {
    vec2 o = floor(gl_FragCoord.xy) * 2.0;
    vec3 sum = vec3(0.0);
    float count = 0.0;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            vec2 at = o + vec2(float(i), float(j));
            if (at.x < uPixels.x && at.y < uPixels.y) {
                sum += tv_encoded(at + 0.5);
                count += 1.0;
            }
        }
    }
    vec3 c = sum / count;
    float y = tv_luma(c);
    float cb = (c.b - y) / (2.0 * (1.0 - uCoefficients.y));
    float cr = (c.r - y) / (2.0 * (1.0 - uCoefficients.x));
    return vec4(uRange.z + uRange.w * cb, uRange.z + uRange.w * cr, 0.0, 1.0);
}
)"}));
}

std::string exportNV12() {
    std::string sampler = samplerTemplate;
    for (std::size_t at = sampler.find('#'); at != std::string::npos; at = sampler.find('#', at)) {
        sampler.replace(at, 1, "0");
    }
    return joined({"#version 430 core\n"
                   "layout(location = 0) out vec4 tv_lumaTop;\n"
                   "layout(location = 1) out vec4 tv_lumaBottom;\n"
                   "layout(location = 2) out vec4 tv_chroma;\n",
                   helperSource, sampler, encodedPixel, R"(
void main() {
    vec2 o = floor(gl_FragCoord.xy) * 2.0;
    vec3 a = tv_encoded(o + vec2(0.5, 0.5));
    vec3 b = tv_encoded(o + vec2(1.5, 0.5));
    vec3 c = tv_encoded(o + vec2(0.5, 1.5));
    vec3 d = tv_encoded(o + vec2(1.5, 1.5));
    tv_lumaTop = vec4(uRange.x + uRange.y * vec2(tv_luma(a), tv_luma(b)), 0.0, 1.0);
    tv_lumaBottom = vec4(uRange.x + uRange.y * vec2(tv_luma(c), tv_luma(d)), 0.0, 1.0);
    vec3 m = 0.25 * (a + b + c + d);
    float y = tv_luma(m);
    float cb = (m.b - y) / (2.0 * (1.0 - uCoefficients.y));
    float cr = (m.r - y) / (2.0 * (1.0 - uCoefficients.x));
    tv_chroma = vec4(uRange.z + uRange.w * cb, uRange.z + uRange.w * cr, 0.0, 1.0);
}
)"});
}

}  // namespace tavrin::GPUShaders
