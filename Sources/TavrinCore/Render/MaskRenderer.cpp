#include "TavrinCore/Render/MaskRenderer.h"

#include <cmath>

#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Render/RoundedRectImage.h"

namespace tavrin::MaskRenderer {

namespace {

constexpr const char* gammaSource = R"(
uniform float uPower;
vec4 kernelMain(vec2 p) {
    vec4 c = tv_unpremultiply(tv_sample0(p));
    c.rgb = sign(c.rgb) * pow(abs(c.rgb), vec3(uPower));
    return tv_premultiply(c);
}
)";

// Inputs 0 ... 3: the colours of the lower-left, lower-right, upper-left and upper-right corners of uRect
// (minX, minY, maxX, maxY), blended bilinearly, squared and made opaque.
constexpr const char* latticeSource = R"(
uniform vec4 uRect;
vec4 kernelMain(vec2 p) {
    vec2 t = clamp((p - uRect.xy) / max(uRect.zw - uRect.xy, vec2(1e-6)), 0.0, 1.0);
    vec4 bottom = mix(tv_sample0(p), tv_sample1(p), t.x);
    vec4 top = mix(tv_sample2(p), tv_sample3(p), t.x);
    vec4 c = tv_unpremultiply(mix(bottom, top, t.y));
    return vec4(sign(c.rgb) * c.rgb * c.rgb, 1.0);
}
)";

// Input 0 the blurred face, input 1 the picture: the blur shows fully inside 86.67 % of the way to the box's
// edge and fades out at the edge, only within uClip.
constexpr const char* faceSource = R"(
uniform vec2 uCenter;
uniform vec2 uHalf;
uniform vec4 uClip;
vec4 kernelMain(vec2 p) {
    vec4 under = tv_sample1(p);
    if (any(lessThan(p, uClip.xy)) || any(greaterThanEqual(p, uClip.zw))) return under;
    float d = length((p - uCenter) / max(uHalf, vec2(1e-6))) * 100.0;
    float a = 1.0 - clamp((d - 260.0 / 3.0) / (100.0 - 260.0 / 3.0), 0.0, 1.0);
    return mix(under, tv_sample0(p), a);
}
)";

bool isFinite(const Rect& r) {
    return std::isfinite(r.minX()) && std::isfinite(r.minY()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

GPUImage whiteShape(const Rect& box, double radius) { return RoundedRectImage::make(box, radius, 0, {1, 1, 1, 1}); }

// The colour plane of one cell's average.
GPUImage cellAverage(const GPUImage& g, const Rect& cell) {
    return g.areaAverage(cell).cropped(Rect(0, 0, 1, 1)).clampedToExtent();
}

// A box that cannot be measured, grown to whole pixels (at least one each way) so the neutral fill hides it.
Rect neutralRect(const Rect& r, const Rect& e) {
    const double w = std::max(r.width(), 1.0);
    const double h = std::max(r.height(), 1.0);
    return ImageRect::intersect(Rect(r.midX() - w / 2, r.midY() - h / 2, w, h).integral(), e);
}

// A cover's rect in image coordinates.
Rect coverRect(const CoverRect& cover, const Rect& e) {
    const Rect r = cover.rect.standardized();
    return Rect(e.minX() + r.minX(), e.maxY() - r.maxY(), r.width(), r.height());
}

}  // namespace

LinearRGBA neutralFill() { return LinearRGBA::fromSRGB(0.5, 0.5, 0.5); }

const GPUKernel& gammaKernel() {
    static const GPUKernel kernel("gammaAdjust", gammaSource, 1);
    return kernel;
}

const GPUKernel& latticeKernel() {
    static const GPUKernel kernel("coverLattice", latticeSource, 4);
    return kernel;
}

const GPUKernel& faceKernel() {
    static const GPUKernel kernel("faceBlur", faceSource, 2);
    return kernel;
}

GPUImage gammaAdjusted(const GPUImage& image, double power) {
    if (image.isEmpty()) {
        return image;
    }
    return gammaKernel().apply(image.extent(), {image}, KernelArguments().set("uPower", float(power)));
}

Rect maskBox(const MaskFrame& f, Size video) {
    const Rect& b = f.bounds01;
    return Rect(b.minX() * video.width, (1 - (b.minY() + b.height())) * video.height, b.width() * video.width,
                b.height() * video.height);
}

double maskRadius(const MaskFrame& f, const Rect& box, Size video) {
    const double r = std::min(f.cornerRadius01 * video.width, std::min(box.width(), box.height()) / 2);
    return std::isfinite(r) ? std::max(0.0, r) : 0.0;
}

Rect latticeRect(const Rect& r) {
    const double dx = std::min(r.width() * 0.5 - 0.25, 1.5);
    const double dy = std::min(r.height() * 0.5 - 0.25, 1.5);
    return Rect(r.minX() + dx, r.minY() + dy, r.width() - 2 * dx, r.height() - 2 * dy);
}

GPUImage lattice(const std::array<GPUImage, 4>& c, const Rect& r) {
    KernelArguments arguments;
    arguments.set("uRect", float(r.minX()), float(r.minY()), float(r.maxX()), float(r.maxY()));
    return latticeKernel().apply(r, {c[0], c[1], c[2], c[3]}, arguments);
}

std::optional<GPUImage> coverImage(const GPUImage& image, const Rect& r) {
    if (!(r.width() >= 1) || !(r.height() >= 1) || !isFinite(r)) {
        return std::nullopt;
    }
    const Rect l = latticeRect(r);
    const GPUImage g = gammaAdjusted(image, 0.5);
    const double cw = l.width() / 2;
    const double ch = l.height() / 2;
    std::array<GPUImage, 4> corners;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            corners[std::size_t(j * 2 + i)] = cellAverage(g, Rect(l.minX() + i * cw, l.minY() + j * ch, cw, ch));
        }
    }
    return lattice(corners, r);
}

GPUImage apply(const std::vector<MaskFrame>& masks, const GPUImage& image, Size video) {
    if (!(video.width > 0) || !(video.height > 0) || image.isEmpty()) {
        return image;
    }
    const Rect e = image.extent();
    std::vector<const MaskFrame*> visible;
    visible.reserve(masks.size());
    for (const MaskFrame& f : masks) {
        if (f.isVisible() && isFinite(f.bounds01) && std::isfinite(f.opacity)) {
            visible.push_back(&f);
        }
    }
    GPUImage result = image;
    double darkness = 0;
    GPUImage lit;
    for (const MaskFrame* f : visible) {
        const double d = f->highlightOpacity * f->opacity;
        if (f->covers || !(d > 0.001)) {
            continue;
        }
        darkness = std::max(darkness, std::min(d, 1.0));
        const Rect box = maskBox(*f, video);
        const GPUImage shape = whiteShape(box, maskRadius(*f, box, video));
        lit = lit.isEmpty() ? shape : shape.composited(lit);
    }
    if (darkness > 0) {
        const GPUImage shade = GPUImage::color({0, 0, 0, float(darkness)}).cropped(e);
        result = shade.composited(lit, CompositeMode::sourceOut).composited(result).cropped(e);
    }
    for (const MaskFrame* f : visible) {
        if (!f->covers) {
            continue;
        }
        Rect box = maskBox(*f, video);
        const Rect inside = ImageRect::intersect(box, e);
        auto fill = coverImage(result, inside);
        if (!fill) {
            // Too small to measure, but still a secret: hide it under the neutral fill, in whole pixels.
            box = neutralRect(box, e);
            if (ImageRect::isEmpty(box)) {
                continue;
            }
            fill = GPUImage::color(neutralFill()).cropped(box);
        }
        ColorMatrix opacity;
        opacity.a = {0, 0, 0, float(std::min(f->opacity, 1.0))};
        const GPUImage shape = whiteShape(box, maskRadius(*f, box, video)).colorMatrix(opacity);
        // Blend by the shape's alpha: the mask's green equals its alpha for a white shape.
        result = fill->blendedWithMask(result, shape).cropped(e);
    }
    return result;
}

GPUImage blurFace(const GPUImage& image, const Rect& box, const Rect& clip) {
    const double radius = std::max(12.0, std::min(box.width(), box.height()) * 0.25);
    const GPUImage blurred = image.clampedToExtent().gaussianBlurred(radius).cropped(clip);
    KernelArguments arguments;
    arguments.set("uCenter", float(box.midX()), float(box.midY()))
        .set("uHalf", float(box.width() / 2), float(box.height() / 2))
        .set("uClip", float(clip.minX()), float(clip.minY()), float(clip.maxX()), float(clip.maxY()));
    return faceKernel().apply(image.extent(), {blurred, image}, arguments);
}

std::optional<Slot> slot(const Rect& r, int row) {
    if (!(r.width() >= 1) || !(r.height() >= 1) || !isFinite(r)) {
        return std::nullopt;
    }
    Slot s;
    s.lattice = latticeRect(r);
    s.x0 = int(std::floor(s.lattice.minX()));
    s.y0 = int(std::floor(s.lattice.minY()));
    s.w = std::max(1, int(std::ceil(s.lattice.maxX())) - s.x0);
    s.h = std::max(1, int(std::ceil(s.lattice.maxY())) - s.y0);
    s.row = row;
    return s;
}

std::vector<std::optional<Corners>> latticeColors(const std::vector<GPUImage>& images, const std::vector<Rect>& rects,
                                                  GPURenderer& renderer) {
    std::vector<std::optional<Corners>> colours(rects.size());
    std::vector<std::optional<Slot>> slots(rects.size());
    GPUImage atlas;
    int row = 0;
    int width = 0;
    for (std::size_t k = 0; k < rects.size() && k < images.size(); ++k) {
        slots[k] = slot(rects[k], row);
        if (!slots[k]) {
            continue;
        }
        const Slot& s = *slots[k];
        const GPUImage region = gammaAdjusted(images[k].cropped(Rect(s.x0, s.y0, s.w, s.h)), 0.5)
                                    .translated(-s.x0, row - s.y0);
        atlas = atlas.isEmpty() ? region : region.composited(atlas);
        row += s.h;
        width = std::max(width, s.w);
    }
    if (atlas.isEmpty() || width < 1 || row < 1) {
        return colours;
    }
    std::vector<float> pixels;
    try {
        pixels = renderer.readLinear(atlas, Rect(0, 0, width, row));
    } catch (const StudioError&) {
        return colours;
    }
    if (pixels.size() != std::size_t(width) * std::size_t(row) * 4) {
        return colours;
    }
    for (std::size_t k = 0; k < slots.size(); ++k) {
        if (!slots[k]) {
            continue;
        }
        const Slot& s = *slots[k];
        Corners corners;
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 2; ++i) {
                const Rect cell(s.lattice.minX() + i * s.lattice.width() / 2, s.lattice.minY() + j * s.lattice.height() / 2,
                                s.lattice.width() / 2, s.lattice.height() / 2);
                const int yBegin = std::max(s.y0, int(std::floor(cell.minY())));
                const int yEnd = std::min(s.y0 + s.h, int(std::ceil(cell.maxY())));
                const int xBegin = std::max(s.x0, int(std::floor(cell.minX())));
                const int xEnd = std::min(s.x0 + s.w, int(std::ceil(cell.maxX())));
                std::array<double, 4> sum{};
                double total = 0;
                for (int y = yBegin; y < yEnd; ++y) {
                    const double wy = std::max(0.0, std::min(cell.maxY(), y + 1.0) - std::max(cell.minY(), double(y)));
                    if (!(wy > 0)) {
                        continue;
                    }
                    const std::size_t bufferRow = std::size_t(row - 1 - (y - s.y0 + s.row));
                    for (int x = xBegin; x < xEnd; ++x) {
                        const double wx =
                            std::max(0.0, std::min(cell.maxX(), x + 1.0) - std::max(cell.minX(), double(x)));
                        const double weight = wx * wy;
                        const float* p = &pixels[(bufferRow * std::size_t(width) + std::size_t(x - s.x0)) * 4];
                        for (std::size_t c = 0; c < 4; ++c) {
                            sum[c] += p[c] * weight;
                        }
                        total += weight;
                    }
                }
                corners[std::size_t(j * 2 + i)] =
                    total > 0 ? LinearRGBA{float(sum[0] / total), float(sum[1] / total), float(sum[2] / total),
                                           float(sum[3] / total)}
                              : LinearRGBA{0, 0, 0, 1};
            }
        }
        colours[k] = corners;
    }
    return colours;
}

GPUImage applyCovers(const std::vector<CoverRect>& covers, const GPUImage& image, GPURenderer& renderer) {
    if (covers.empty() || image.isEmpty()) {
        return image;
    }
    const Rect e = image.extent();
    struct Face {
        Rect box;
        Rect clip;
    };
    std::vector<Face> faces;
    GPUImage current = image;
    bool unplaceable = false;
    for (const CoverRect& cover : covers) {
        if (!isFinite(cover.rect)) {
            unplaceable = true;
            continue;
        }
        if (cover.kind != SensitiveKind::face) {
            continue;
        }
        const Rect box = coverRect(cover, e);
        const Rect clip = ImageRect::intersect(box, e);
        if (!ImageRect::isEmpty(clip) && clip.width() >= 1 && clip.height() >= 1) {
            current = blurFace(current, box, clip);
            faces.push_back({box, clip});
        }
    }
    std::vector<Rect> fills;
    for (const CoverRect& cover : covers) {
        if (cover.kind == SensitiveKind::face || !isFinite(cover.rect)) {
            continue;
        }
        const Rect rect = coverRect(cover, e);
        if (rect.width() < 1 || rect.height() < 1) {
            // Too small to measure, even of no size, but still a place to hide: it is kept for the neutral fill.
            if (!ImageRect::isEmpty(neutralRect(rect, e))) {
                fills.push_back(rect);
            }
            continue;
        }
        const Rect r = ImageRect::intersect(rect, e);
        if (!ImageRect::isEmpty(r)) {
            fills.push_back(r);
        }
    }
    if (unplaceable) {
        // A cover whose rect is not a number cannot be placed; the whole frame is hidden rather than the secret
        // shown.
        return GPUImage::color(neutralFill()).cropped(e);
    }
    if (fills.empty()) {
        return current.cropped(e);
    }
    std::vector<GPUImage> samples;
    samples.reserve(fills.size());
    for (const Rect& r : fills) {
        const Rect near = ImageRect::grown(r, 2);
        std::vector<const Face*> touching;
        for (const Face& face : faces) {
            if (!ImageRect::isEmpty(ImageRect::intersect(face.clip, near))) {
                touching.push_back(&face);
            }
        }
        if (touching.size() == faces.size()) {
            samples.push_back(current);
            continue;
        }
        GPUImage sample = image;
        for (const Face* face : touching) {
            sample = blurFace(sample, face->box, face->clip);
        }
        samples.push_back(sample);
    }
    const auto colours = latticeColors(samples, fills, renderer);
    GPUImage result = current;
    for (std::size_t k = 0; k < fills.size(); ++k) {
        const Rect& r = fills[k];
        GPUImage tile;
        if (colours[k]) {
            const Corners& c = *colours[k];
            tile = lattice({GPUImage::color(c[0]), GPUImage::color(c[1]), GPUImage::color(c[2]), GPUImage::color(c[3])}, r);
        } else {
            tile = GPUImage::color(neutralFill()).cropped(neutralRect(r, e));
        }
        result = tile.composited(result);
    }
    return result.cropped(e);
}

}  // namespace tavrin::MaskRenderer
