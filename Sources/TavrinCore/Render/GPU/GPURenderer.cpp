#include "TavrinCore/Render/GPU/GPURenderer.h"

#include <QColorSpace>
#include <epoxy/gl.h>

#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Render/GPU/GPUKernel.h"
#include "TavrinCore/Render/GPU/GPUShaders.h"
#include "TavrinCore/Render/GPU/ImageNode.h"

namespace tavrin {

namespace {

// What a step reads of an evaluated input: a transparent image, a colour or a texture. A point p of the output is
// tested against a clip rectangle in the space that clipMap maps p into (where a crop was made), then mapped by
// toSource into the texture's coordinates, tested against clipSource (the texture's content), optionally clamped,
// and sampled bilinearly. Rectangles are half-open.
struct Sampler {
    enum Kind { empty = 0, color = 1, texture = 2 };
    Kind kind = empty;
    LinearRGBA colour;
    GPUTextureRef tex;
    Rect texRect = Rect::null();  // texture coordinates covered by texels [margin, margin + n)
    double texelSize = 1;
    int margin = 1;
    AffineTransform toSource;
    bool hasClamp = false;
    Rect clamp = Rect::null();
    Rect clipSource = ImageRect::infinite();
    AffineTransform clipMap;
    Rect clipRect = ImageRect::infinite();

    bool isPlain() const {
        return kind == texture && toSource.isIdentity() && !hasClamp && ImageRect::isInfinite(clipRect) &&
               clipSource == texRect;
    }
};

struct ProgramSpec {
    const char* key;
    int inputs;
    const char* body;
};

const ProgramSpec copyProgram{"copy", 1, GPUShaders::copyBody};
const ProgramSpec compositeProgram{"composite", 2, GPUShaders::compositeBody};
const ProgramSpec blendProgram{"blendWithMask", 3, GPUShaders::blendWithMaskBody};
const ProgramSpec matrixProgram{"colorMatrix", 1, GPUShaders::colorMatrixBody};
const ProgramSpec toneProgram{"toneCurve", 1, GPUShaders::toneCurveBody};
const ProgramSpec blurProgram{"blur", 1, GPUShaders::blurBody};
const ProgramSpec downsampleProgram{"downsample", 1, GPUShaders::downsampleBody};
const ProgramSpec gradientProgram{"gradient", 0, GPUShaders::gradientBody};
const ProgramSpec sumFirstProgram{"sumFirst", 1, GPUShaders::sumFirstBody};
const ProgramSpec morphologyStepProgram{"morphologyStep", 1, GPUShaders::morphologyStepBody};
const ProgramSpec unitPixelProgram{"unitPixel", 0, R"(
uniform sampler2D uSource;
vec4 tv_pass(vec2 p) {
    return all(greaterThanEqual(p, vec2(0.0))) && all(lessThan(p, vec2(1.0))) ? texelFetch(uSource, ivec2(0), 0)
                                                                           : vec4(0.0);
}
)"};

struct FullProgram {
    const char* key;
    std::string (*source)();
};
const FullProgram morphologyDiscProgram{"morphologyDisc", GPUShaders::morphologyDisc};
const FullProgram sumReduceProgram{"sumReduce", GPUShaders::sumReduce};
const FullProgram importRGBA8Program{"importRGBA8", GPUShaders::importRGBA8};
const FullProgram importYUVProgram{"importYUV", GPUShaders::importYUV};
const FullProgram exportRGBA8Program{"exportRGBA8", GPUShaders::exportRGBA8};
const FullProgram exportLinearProgram{"exportLinear", GPUShaders::exportLinear};
const FullProgram exportLumaProgram{"exportLuma", GPUShaders::exportLuma};
const FullProgram exportChromaProgram{"exportChroma", GPUShaders::exportChroma};
const FullProgram exportNV12Program{"exportNV12", GPUShaders::exportNV12};

void setRect(int location, const Rect& rect) {
    if (location < 0) {
        return;
    }
    if (ImageRect::isInfinite(rect)) {
        glUniform4f(location, -1e30f, -1e30f, 1e30f, 1e30f);
    } else if (ImageRect::isEmpty(rect)) {
        glUniform4f(location, 1e30f, 1e30f, -1e30f, -1e30f);
    } else {
        glUniform4f(location, float(rect.minX()), float(rect.minY()), float(rect.maxX()), float(rect.maxY()));
    }
}

Rect integral(const Rect& rect) { return ImageRect::isEmpty(rect) ? Rect::null() : rect.integral(); }

// Inset by half a texel, or collapsed onto the centre when too small.
Rect insetHalf(const Rect& rect, double texel) {
    const double dx = std::min(texel / 2, rect.width() / 2);
    const double dy = std::min(texel / 2, rect.height() / 2);
    return Rect(rect.minX() + dx, rect.minY() + dy, rect.width() - 2 * dx, rect.height() - 2 * dy);
}

struct YUVConstants {
    float kr;
    float kb;
};
YUVConstants coefficients(YUVMatrix matrix) {
    switch (matrix) {
        case YUVMatrix::bt601: return {0.299f, 0.114f};
        case YUVMatrix::bt709: return {0.2126f, 0.0722f};
        case YUVMatrix::bt2020: return {0.2627f, 0.0593f};
    }
    return {0.2126f, 0.0722f};
}

}  // namespace

struct GPURenderer::Impl {
    GPUContext& gpu;
    struct MemoEntry {
        const ImageNode* node;
        Rect region;
        Sampler sampler;
    };
    std::vector<MemoEntry> memo;
    std::vector<float> weights = std::vector<float>(64);
    std::size_t pixelsRead = 0;

    explicit Impl(GPUContext& context) : gpu(context) { memo.reserve(32); }

    GPUProgram& program(const ProgramSpec& spec) {
        return gpu.program(spec.key, [&spec] { return GPUShaders::pass(spec.inputs, spec.body); });
    }
    GPUProgram& program(const FullProgram& spec) { return gpu.program(spec.key, [&spec] { return spec.source(); }); }
    GPUProgram& program(const GPUKernel& kernel) {
        return gpu.program(kernel.programKey(), [&kernel] { return kernel.fragmentSource(); });
    }

    // A pooled texture laid out for the region: one texel of margin on every side, region / texelSize texels inside.
    Sampler makeTarget(const Rect& region, double texelSize, GPUPixelFormat format = GPUPixelFormat::rgba16f) {
        const int width = int(std::lround(region.width() / texelSize));
        const int height = int(std::lround(region.height() / texelSize));
        Sampler target;
        target.kind = Sampler::texture;
        target.tex = gpu.textures().acquire(width + 2, height + 2, format);
        target.texRect = region;
        target.texelSize = texelSize;
        target.margin = 1;
        target.clipSource = region;
        return target;
    }

    void bindInput(GPUProgram& program, int i, const Sampler& s) {
        const auto& names = GPUShaders::inputUniforms(i);
        glUniform1i(program.uniform(names.kind), int(s.kind));
        glUniform1i(program.uniform(names.sampler), i);
        if (s.kind == Sampler::empty) {
            return;
        }
        const AffineTransform& m = s.toSource;
        glUniform4f(program.uniform(names.matrix), float(m.a), float(m.b), float(m.c), float(m.d));
        glUniform2f(program.uniform(names.translation), float(m.tx), float(m.ty));
        const AffineTransform& k = s.clipMap;
        glUniform4f(program.uniform(names.clipMatrix), float(k.a), float(k.b), float(k.c), float(k.d));
        glUniform2f(program.uniform(names.clipTranslation), float(k.tx), float(k.ty));
        setRect(program.uniform(names.clipOutput), s.clipRect);
        setRect(program.uniform(names.clipSource), s.clipSource);
        const LinearRGBA& c = s.colour;
        glUniform4f(program.uniform(names.color), c.r, c.g, c.b, c.a);
        glUniform1i(program.uniform(names.hasClamp), s.hasClamp ? 1 : 0);
        if (s.hasClamp) {
            // The clamp may have no area (the centre of a one-pixel image): it is sent as it is, never as empty.
            const Rect& c = s.clamp;
            glUniform4f(program.uniform(names.clamp), float(c.minX()), float(c.minY()), float(c.maxX()), float(c.maxY()));
        }
        if (s.kind == Sampler::texture) {
            glUniform4f(program.uniform(names.layout), float(s.texRect.minX()), float(s.texRect.minY()),
                        float(1 / s.texelSize), float(s.margin));
            glUniform2f(program.uniform(names.textureSize), float(s.tex->width()), float(s.tex->height()));
            glActiveTexture(GLenum(GL_TEXTURE0 + i));
            glBindTexture(GL_TEXTURE_2D, s.tex->id());
        }
    }

    void attach(const GPUTexture& texture) {
        glBindVertexArray(gpu.vertexArray());
        glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.id(), 0);
    }

    // Runs program over the whole target (margin included); setUniforms fills what is particular to the step, and
    // pixels outside extent come out transparent.
    template <class SetUniforms>
    void draw(GPUProgram& program, const Sampler& target, std::initializer_list<const Sampler*> inputs,
              SetUniforms&& setUniforms, const Rect& extent = ImageRect::infinite()) {
        attach(*target.tex);
        const int width = int(std::lround(target.texRect.width() / target.texelSize)) + 2 * target.margin;
        const int height = int(std::lround(target.texRect.height() / target.texelSize)) + 2 * target.margin;
        glViewport(0, 0, width, height);
        glUseProgram(program.id());
        glUniform4f(program.uniform("uOut"), float(target.texRect.minX()), float(target.texRect.minY()),
                    float(target.texelSize), float(target.margin));
        setRect(program.uniform("uExtent"), extent);
        int i = 0;
        for (const Sampler* input : inputs) {
            bindInput(program, i++, *input);
        }
        setUniforms(program);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    Sampler materialise(const Sampler& source, const Rect& region) {
        if (source.kind == Sampler::empty || ImageRect::isEmpty(region)) {
            return {};
        }
        Sampler target = makeTarget(region, 1);
        draw(program(copyProgram), target, {&source}, [](GPUProgram&) {});
        return target;
    }

    Sampler evaluate(const GPUImage& image, const Rect& roi) {
        const ImageNode* node = image.node();
        if (!node || ImageRect::isEmpty(roi)) {
            return {};
        }
        const Rect region = ImageRect::intersect(roi, node->extent);
        if (ImageRect::isEmpty(region)) {
            return {};
        }
        const bool shared = node->useCount() > 1;
        if (shared) {
            for (const MemoEntry& entry : memo) {
                if (entry.node == node && entry.region.contains(region)) {
                    return entry.sampler;
                }
            }
        }
        Sampler result = evaluateNode(*node, region);
        if (shared && result.kind == Sampler::texture) {
            memo.push_back({node, region, result});
        }
        return result;
    }

    Sampler evaluateNode(const ImageNode& node, const Rect& region) {
        switch (node.op) {
            case ImageOp::empty: return {};
            case ImageOp::color: {
                Sampler s;
                s.kind = Sampler::color;
                s.colour = node.color;
                return s;
            }
            case ImageOp::texture: {
                Sampler s;
                s.kind = Sampler::texture;
                s.tex = node.texture;
                s.texRect = node.extent;
                s.texelSize = node.texelSize;
                s.margin = node.margin;
                s.clipSource = node.extent;
                return s;
            }
            case ImageOp::crop: {
                Sampler s = evaluate(node.inputs[0], region);
                if (s.kind == Sampler::empty) {
                    return s;
                }
                if (ImageRect::isInfinite(s.clipRect)) {
                    s.clipMap = AffineTransform::identity();
                    s.clipRect = node.rect;
                    return s;
                }
                if (!s.clipMap.isAxisAligned()) {
                    s = materialise(s, integral(region));
                    s.clipRect = node.rect;
                    return s;
                }
                s.clipRect = ImageRect::intersect(s.clipRect, s.clipMap.apply(node.rect));
                return ImageRect::isEmpty(s.clipRect) ? Sampler() : s;
            }
            case ImageOp::transform: return evaluateTransform(node, region);
            case ImageOp::clamp: return evaluateClamp(node, region);
            case ImageOp::composite: return evaluateComposite(node, region);
            case ImageOp::blendWithMask: {
                const Rect r = integral(region);
                const Rect reads = ImageRect::grown(r, 1);
                const Sampler a = evaluate(node.inputs[0], reads);
                const Sampler b = evaluate(node.inputs[1], reads);
                const Sampler m = evaluate(node.inputs[2], reads);
                Sampler target = makeTarget(r, 1);
                draw(program(blendProgram), target, {&a, &b, &m}, [](GPUProgram&) {}, node.extent);
                return target;
            }
            case ImageOp::colorMatrix:
            case ImageOp::colorClamp: return evaluateColorMatrix(node, region);
            case ImageOp::toneCurve: {
                const Rect r = integral(region);
                const Sampler s = evaluate(node.inputs[0], ImageRect::grown(r, 1));
                Sampler target = makeTarget(r, 1);
                const bool toSRGB = node.toSRGB;
                draw(
                    program(toneProgram), target, {&s},
                    [toSRGB](GPUProgram& p) { glUniform1i(p.uniform("uToSRGB"), toSRGB ? 1 : 0); }, node.extent);
                return target;
            }
            case ImageOp::blur: return evaluateBlur(node, region);
            case ImageOp::morphology: return evaluateMorphology(node, region);
            case ImageOp::gradient: return evaluateGradient(node, region);
            case ImageOp::areaAverage: return evaluateAreaAverage(node);
            case ImageOp::kernel: return evaluateKernel(node, region);
        }
        return {};
    }

    Sampler evaluateTransform(const ImageNode& node, const Rect& region) {
        const auto inverse = node.transform.inverted();
        if (!inverse) {
            return {};
        }
        Sampler s = evaluate(node.inputs[0], ImageRect::grown(inverse->apply(region), 1));
        s.toSource = inverse->then(s.toSource);
        s.clipMap = inverse->then(s.clipMap);
        return s;
    }

    Sampler evaluateClamp(const ImageNode& node, const Rect& region) {
        const Rect extent = node.inputs[0].extent();
        auto clampRange = [](double lo, double hi, double min, double max) {
            const double a = std::clamp(lo, min, std::max(min, max - 1));
            const double b = std::clamp(hi, std::min(max, min + 1), max);
            return std::pair{a, std::max(a + std::min(1.0, max - min), b)};
        };
        const Rect grown = ImageRect::grown(region, 1);
        const auto [x0, x1] = clampRange(grown.minX(), grown.maxX(), extent.minX(), extent.maxX());
        const auto [y0, y1] = clampRange(grown.minY(), grown.maxY(), extent.minY(), extent.maxY());
        const Rect inputRoi(x0, y0, x1 - x0, y1 - y0);
        Sampler s = evaluate(node.inputs[0], inputRoi);
        if (s.kind == Sampler::color) {
            s.clipRect = ImageRect::infinite();
            s.clipSource = ImageRect::infinite();
            return s;
        }
        if (s.kind == Sampler::empty) {
            return s;
        }
        // Points outside take the value at the nearest pixel centre inside the extent. With an axis-aligned map
        // the clamp commutes with it and moves into texture coordinates; otherwise the input is drawn first.
        if (s.hasClamp || !s.toSource.isAxisAligned()) {
            const Rect r = integral(ImageRect::intersect(inputRoi, extent));
            s = materialise(s, r);
            if (s.kind == Sampler::empty) {
                return s;
            }
            s.clamp = insetHalf(ImageRect::intersect(extent, r), 1);
        } else {
            s.clamp = s.toSource.apply(insetHalf(extent, 1));
        }
        s.hasClamp = true;
        s.clipRect = ImageRect::infinite();
        s.clipSource = ImageRect::infinite();
        return s;
    }

    Sampler evaluateComposite(const ImageNode& node, const Rect& region) {
        const Rect r = integral(region);
        const GPUImage& foreground = node.inputs[0];
        const GPUImage& background = node.inputs[1];
        if (node.mode == CompositeMode::plus) {
            return evaluateSum(node, r);
        }
        if (node.mode == CompositeMode::sourceOver) {
            Sampler b = evaluate(background, ImageRect::grown(r, 1));
            if (b.isPlain() && b.tex->useCount() == 1 && b.texelSize == 1 && b.margin == 1 &&
                b.tex->format() == GPUPixelFormat::rgba16f && b.texRect.contains(r)) {
                blendOver(foreground, b, r);
                return b;
            }
            const Sampler f = evaluate(foreground, ImageRect::grown(r, 1));
            return compositePass(f, b, r, node);
        }
        const Sampler f = evaluate(foreground, ImageRect::grown(r, 1));
        const Sampler b = evaluate(background, ImageRect::grown(r, 1));
        return compositePass(f, b, r, node);
    }

    // A chain of additive composites (a sweep's or a blurred cursor's samples) summed in one texture: every term
    // is blended in where it has pixels, and a term that only scales its input's coverage is scaled by the blend.
    Sampler evaluateSum(const ImageNode& node, const Rect& r) {
        std::array<const GPUImage*, 64> terms{};
        std::size_t count = 0;
        const ImageNode* link = &node;
        while (true) {
            terms[count++] = &link->inputs[0];
            const ImageNode* next = link->inputs[1].node();
            if (next && next->op == ImageOp::composite && next->mode == CompositeMode::plus && count + 2 < terms.size()) {
                link = next;
                continue;
            }
            terms[count++] = &link->inputs[1];
            break;
        }
        Sampler target = makeTarget(r, 1);
        attach(*target.tex);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        for (std::size_t i = 0; i < count; ++i) {
            const GPUImage* source = terms[i];
            float weight = 1;
            if (const ImageNode* term = source->node(); term && isCoverageScale(*term)) {
                weight = term->matrix.a[3];
                source = &term->inputs[0];
            }
            const Rect area = integral(ImageRect::intersect(r, source->extent()));
            if (ImageRect::isEmpty(area) || weight <= 0) {
                continue;
            }
            const Sampler f = evaluate(*source, ImageRect::grown(area, 1));
            if (f.kind == Sampler::empty) {
                continue;
            }
            glEnable(GL_SCISSOR_TEST);
            glScissor(int(area.minX() - r.minX()) + 1, int(area.minY() - r.minY()) + 1, int(area.width()),
                      int(area.height()));
            glEnable(GL_BLEND);
            glBlendColor(0, 0, 0, weight);
            glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE);
            draw(program(copyProgram), target, {&f}, [](GPUProgram&) {});
            glDisable(GL_BLEND);
            glDisable(GL_SCISSOR_TEST);
        }
        return target;
    }

    // A colour matrix that scales only the coverage by a constant in 0...1 (premultiplied: every channel).
    static bool isCoverageScale(const ImageNode& node) {
        if (node.op != ImageOp::colorMatrix) {
            return false;
        }
        const ColorMatrix& m = node.matrix;
        const float w = m.a[3];
        return m.r == std::array<float, 4>{1, 0, 0, 0} && m.g == std::array<float, 4>{0, 1, 0, 0} &&
               m.b == std::array<float, 4>{0, 0, 1, 0} && m.a[0] == 0 && m.a[1] == 0 && m.a[2] == 0 &&
               m.bias == std::array<float, 4>{0, 0, 0, 0} && w >= 0 && w <= 1;
    }

    Sampler compositePass(const Sampler& f, const Sampler& b, const Rect& r, const ImageNode& node) {
        Sampler target = makeTarget(r, 1);
        const CompositeMode mode = node.mode;
        draw(
            program(compositeProgram), target, {&f, &b},
            [mode](GPUProgram& p) { glUniform1i(p.uniform("uMode"), int(mode)); }, node.extent);
        return target;
    }

    // Draws the foreground over the background's own texture, only where the foreground has pixels.
    void blendOver(const GPUImage& foreground, const Sampler& target, const Rect& r) {
        const Rect area = integral(ImageRect::intersect(r, foreground.extent()));
        if (ImageRect::isEmpty(area)) {
            return;
        }
        const Sampler f = evaluate(foreground, ImageRect::grown(area, 1));
        if (f.kind == Sampler::empty) {
            return;
        }
        const Rect texels = ImageRect::intersect(ImageRect::grown(area, 1), ImageRect::grown(target.texRect, 1));
        glEnable(GL_SCISSOR_TEST);
        glScissor(int(texels.minX() - target.texRect.minX()) + 1, int(texels.minY() - target.texRect.minY()) + 1,
                  int(texels.width()), int(texels.height()));
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        draw(program(copyProgram), target, {&f}, [](GPUProgram&) {});
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
    }

    Sampler evaluateColorMatrix(const ImageNode& node, const Rect& region) {
        const Rect r = integral(region);
        const Sampler s = evaluate(node.inputs[0], ImageRect::grown(r, 1));
        float rows[16];
        float bias[4] = {0, 0, 0, 0};
        float minimum[4] = {-1e30f, -1e30f, -1e30f, -1e30f};
        float maximum[4] = {1e30f, 1e30f, 1e30f, 1e30f};
        if (node.op == ImageOp::colorMatrix) {
            const ColorMatrix& m = node.matrix;
            const std::array<float, 4>* vectors[4] = {&m.r, &m.g, &m.b, &m.a};
            for (int row = 0; row < 4; ++row) {
                for (int column = 0; column < 4; ++column) {
                    rows[row * 4 + column] = (*vectors[row])[std::size_t(column)];
                }
            }
            std::copy(m.bias.begin(), m.bias.end(), bias);
        } else {
            for (int i = 0; i < 16; ++i) {
                rows[i] = i % 5 == 0 ? 1.0f : 0.0f;
            }
            std::copy(node.clampMinimum.begin(), node.clampMinimum.end(), minimum);
            std::copy(node.clampMaximum.begin(), node.clampMaximum.end(), maximum);
        }
        Sampler target = makeTarget(r, 1);
        draw(
            program(matrixProgram), target, {&s},
            [&](GPUProgram& p) {
                glUniformMatrix4fv(p.uniform("uMatrix"), 1, GL_TRUE, rows);
                glUniform4fv(p.uniform("uBias"), 1, bias);
                glUniform4fv(p.uniform("uMin"), 1, minimum);
                glUniform4fv(p.uniform("uMax"), 1, maximum);
            },
            node.extent);
        return target;
    }

    // Normalised weights of a Gaussian of sigma (in taps) for taps 0 ... count.
    int gaussianWeights(double sigma) {
        const int taps = std::clamp(int(std::ceil(3 * sigma)), 1, 63);
        double sum = 0;
        for (int k = 0; k <= taps; ++k) {
            const double w = std::exp(-double(k * k) / (2 * sigma * sigma));
            weights[std::size_t(k)] = float(w);
            sum += k == 0 ? w : 2 * w;
        }
        for (int k = 0; k <= taps; ++k) {
            weights[std::size_t(k)] = float(weights[std::size_t(k)] / sum);
        }
        return taps;
    }

    void blurPass(const Sampler& source, const Sampler& target, double stepX, double stepY, int taps,
                  const Rect& extent = ImageRect::infinite()) {
        draw(
            program(blurProgram), target, {&source},
            [&](GPUProgram& p) {
                glUniform2f(p.uniform("uStep"), float(stepX), float(stepY));
                glUniform1i(p.uniform("uTaps"), taps);
                glUniform1fv(p.uniform("uWeights"), 64, weights.data());
            },
            extent);
    }

    Sampler evaluateBlur(const ImageNode& node, const Rect& region) {
        const double sigma = node.radius;
        const Rect r = integral(region);
        const double reach = std::ceil(3 * sigma);
        const Sampler input = evaluate(node.inputs[0], ImageRect::grown(r, reach + 1));
        if (input.kind == Sampler::empty) {
            return {};
        }
        if (input.kind == Sampler::color && ImageRect::isInfinite(input.clipRect) &&
            ImageRect::isInfinite(input.clipSource)) {
            return input;
        }
        // Large blurs run on a pyramid of 2 × 2 means, at most 6 pixels of sigma per level, and are read back up
        // bilinearly; the sigma of the level takes away what the pyramid and the bilinear reading add.
        double factor = 1;
        while (sigma / factor > 6 && factor < 64) {
            factor *= 2;
        }
        if (factor == 1) {
            const int taps = gaussianWeights(sigma);
            // One more pixel on every side, so that the vertical pass's margin reads real values too.
            const Rect horizontalRegion(r.minX() - 1, r.minY() - taps - 1, r.width() + 2, r.height() + 2 * taps + 2);
            const Sampler horizontal = makeTarget(horizontalRegion, 1);
            blurPass(input, horizontal, 1, 0, taps);
            const Sampler vertical = makeTarget(r, 1);
            blurPass(horizontal, vertical, 0, 1, taps, node.extent);
            return vertical;
        }
        const double levelGrowth = reach + 2 * factor;
        const Rect base = ImageRect::grown(r, levelGrowth);
        auto levelRegion = [&](double texel) {
            return Rect(base.minX(), base.minY(), std::ceil(base.width() / texel) * texel,
                        std::ceil(base.height() / texel) * texel);
        };
        Sampler current = input;
        for (double texel = 2; texel <= factor; texel *= 2) {
            Sampler next = makeTarget(levelRegion(texel), texel);
            const float quarter = float(texel / 4);
            draw(program(downsampleProgram), next, {&current},
                 [quarter](GPUProgram& p) { glUniform1f(p.uniform("uQuarter"), quarter); });
            current = std::move(next);
        }
        const double residual = sigma * sigma - (factor * factor - 1) / 12 - factor * factor / 6;
        const double levelSigma = std::sqrt(std::max(residual, 0.25 * factor * factor)) / factor;
        const int taps = gaussianWeights(levelSigma);
        const Rect region2 = levelRegion(factor);
        const Sampler horizontal = makeTarget(region2, factor);
        blurPass(current, horizontal, factor, 0, taps);
        const Sampler vertical = makeTarget(region2, factor);
        blurPass(horizontal, vertical, 0, factor, taps, node.extent);
        return vertical;
    }

    Sampler evaluateMorphology(const ImageNode& node, const Rect& region) {
        const double radius = std::min(node.radius, 511.0);
        const int reach = int(std::floor(radius));
        const Rect r = integral(region);
        const Rect levelRegion = ImageRect::grown(r, reach + 1);
        const Sampler input = evaluate(node.inputs[0], levelRegion);
        if (input.kind == Sampler::empty) {
            return {};
        }
        const int maximum = node.maximum ? 1 : 0;
        const int levelCount = int(std::floor(std::log2(double(2 * reach + 1)) + 1e-9)) + 1;
        std::array<Sampler, 9> levels;
        levels[0] = materialise(input, levelRegion);
        for (int k = 1; k < levelCount; ++k) {
            levels[std::size_t(k)] = makeTarget(levelRegion, 1);
            const float offset = float(1 << (k - 1));
            draw(program(morphologyStepProgram), levels[std::size_t(k)], {&levels[std::size_t(k - 1)]},
                 [&](GPUProgram& p) {
                     glUniform1f(p.uniform("uOffset"), offset);
                     glUniform1i(p.uniform("uMaximum"), maximum);
                 });
        }
        static const char* const levelNames[9] = {"uL0", "uL1", "uL2", "uL3", "uL4", "uL5", "uL6", "uL7", "uL8"};
        Sampler target = makeTarget(r, 1);
        GPUProgram& disc = program(morphologyDiscProgram);
        draw(disc, target, {}, [&](GPUProgram& p) {
            for (int k = 0; k < 9; ++k) {
                const Sampler& level = levels[std::size_t(std::min(k, levelCount - 1))];
                glActiveTexture(GLenum(GL_TEXTURE0 + k));
                glBindTexture(GL_TEXTURE_2D, level.tex->id());
                glUniform1i(p.uniform(levelNames[k]), k);
            }
            glUniform4f(p.uniform("uLevelRegion"), float(levelRegion.minX()), float(levelRegion.minY()), 0, 0);
            glUniform2i(p.uniform("uLevelPixels"), int(levelRegion.width()), int(levelRegion.height()));
            glUniform1f(p.uniform("uRadius"), float(radius));
            glUniform1i(p.uniform("uMaximum"), maximum);
        }, node.extent);
        return target;
    }

    Sampler evaluateGradient(const ImageNode& node, const Rect& region) {
        const Rect r = integral(region);
        Sampler target = makeTarget(r, 1);
        float locations[ImageNode::maxStops];
        float colours[ImageNode::maxStops * 4];
        for (int i = 0; i < node.stopCount; ++i) {
            locations[i] = node.stops[std::size_t(i)].location;
            std::copy_n(node.stops[std::size_t(i)].srgba.begin(), 4, colours + i * 4);
        }
        draw(program(gradientProgram), target, {}, [&](GPUProgram& p) {
            glUniform2f(p.uniform("uStart"), float(node.gradientStart.x), float(node.gradientStart.y));
            glUniform2f(p.uniform("uEnd"), float(node.gradientEnd.x), float(node.gradientEnd.y));
            glUniform1i(p.uniform("uCount"), node.stopCount);
            glUniform1fv(p.uniform("uLocations"), node.stopCount, locations);
            glUniform4fv(p.uniform("uColors"), node.stopCount, colours);
        });
        return target;
    }

    Sampler evaluateAreaAverage(const ImageNode& node) {
        const Rect area = node.rect;
        const Sampler input = evaluate(node.inputs[0], area);
        Sampler result = makeTarget(Rect(0, 0, 1, 1), 1);
        if (input.kind == Sampler::empty) {
            GPUProgram& copy = program(copyProgram);
            draw(copy, result, {&input}, [](GPUProgram&) {});
            return result;
        }
        // Sums of 2 × 2 blocks in 32-bit floats, halved until one pixel is left, then divided by the area.
        const Rect firstRegion(area.minX(), area.minY(), std::ceil(area.width() / 2) * 2,
                               std::ceil(area.height() / 2) * 2);
        Sampler first = makeTarget(firstRegion, 2, GPUPixelFormat::rgba32f);
        draw(program(sumFirstProgram), first, {&input}, [&](GPUProgram& p) {
            setRect(p.uniform("uRegion"), area);
            glUniform1f(p.uniform("uScale"), 1.0f);
        });
        GPUTextureRef source = first.tex;
        int offset = 1;
        int width = int(firstRegion.width() / 2);
        int height = int(firstRegion.height() / 2);
        GPUProgram& reduce = program(sumReduceProgram);
        do {
            const int outWidth = (width + 1) / 2;
            const int outHeight = (height + 1) / 2;
            const bool last = outWidth == 1 && outHeight == 1;
            GPUTextureRef out = gpu.textures().acquire(outWidth, outHeight, GPUPixelFormat::rgba32f);
            attach(*out);
            glViewport(0, 0, outWidth, outHeight);
            glUseProgram(reduce.id());
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, source->id());
            glUniform1i(reduce.uniform("uSource"), 0);
            glUniform2i(reduce.uniform("uSourceOffset"), offset, offset);
            glUniform2i(reduce.uniform("uSourcePixels"), width, height);
            glUniform1f(reduce.uniform("uScale"), last ? float(1 / (area.width() * area.height())) : 1.0f);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            source = out;
            offset = 0;
            width = outWidth;
            height = outHeight;
        } while (width > 1 || height > 1 || offset != 0);
        draw(program(unitPixelProgram), result, {}, [&](GPUProgram& p) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, source->id());
            glUniform1i(p.uniform("uSource"), 0);
        });
        return result;
    }

    Sampler evaluateKernel(const ImageNode& node, const Rect& region) {
        const GPUKernel& kernel = *node.kernel;
        GPUProgram& kernelProgram = program(kernel);
        const Rect r = integral(region);
        std::array<Sampler, GPUShaders::maxInputs> inputs;
        for (int i = 0; i < node.inputCount; ++i) {
            const Rect roi = ImageRect::grown(kernel.regionOfInterest(i, r, node.arguments), 1);
            inputs[std::size_t(i)] = evaluate(node.inputs[std::size_t(i)], roi);
        }
        Sampler target = makeTarget(r, 1);
        attach(*target.tex);
        glViewport(0, 0, int(r.width()) + 2, int(r.height()) + 2);
        glUseProgram(kernelProgram.id());
        glUniform4f(kernelProgram.uniform("uOut"), float(r.minX()), float(r.minY()), 1.0f, 1.0f);
        setRect(kernelProgram.uniform("uExtent"), node.extent);
        for (int i = 0; i < node.inputCount; ++i) {
            bindInput(kernelProgram, i, inputs[std::size_t(i)]);
        }
        for (int i = 0; i < node.arguments.count; ++i) {
            const auto& entry = node.arguments.entries[std::size_t(i)];
            const int location = kernelProgram.uniform(entry.name);
            const auto& v = entry.values;
            switch (entry.components) {
                case 0: glUniform1i(location, entry.integer); break;
                case 1: glUniform1f(location, v[0]); break;
                case 2: glUniform2f(location, v[0], v[1]); break;
                case 3: glUniform3f(location, v[0], v[1], v[2]); break;
                default: glUniform4f(location, v[0], v[1], v[2], v[3]); break;
            }
        }
        glDrawArrays(GL_TRIANGLES, 0, 3);
        return target;
    }

    // Draws a read-back pass over a fresh texture of the given size, its rows from the top of r down, and reads
    // the texture into memory (rows of stride bytes).
    template <class SetUniforms>
    void exportPass(const FullProgram& spec, const Sampler& s, const Rect& r, int width, int height,
                    GPUPixelFormat format, GLenum layout, GLenum type, void* destination, std::size_t stride,
                    SetUniforms&& setUniforms) {
        GPUTextureRef out = gpu.textures().acquire(width, height, format);
        attach(*out);
        glViewport(0, 0, width, height);
        GPUProgram& p = program(spec);
        glUseProgram(p.id());
        bindInput(p, 0, s);
        setRect(p.uniform("uExtent"), ImageRect::infinite());
        glUniform2f(p.uniform("uRegion"), float(r.minX()), float(r.maxY()));
        setUniforms(p);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        // Rows start exactly stride bytes apart, whatever the stride (the default alignment would pad them to 4).
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, GLint(stride / bytesPerPixel(format)));
        glReadPixels(0, 0, width, height, layout, type, destination);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        pixelsRead += std::size_t(width) * std::size_t(height);
        checkError("read-back");
    }

    // The NV12 planes in one pass over the chroma grid: each fragment encodes its 2 × 2 pixels once and writes
    // their two luma pairs and their chroma to three targets, read straight into the planes. Needs even sizes
    // and strides.
    void exportNV12(const Sampler& s, const Rect& r, const NV12Target& out, YUVConstants k, const float range[4]) {
        const int width = int(r.width()) / 2;
        const int height = int(r.height()) / 2;
        GPUTextureRef targets[3] = {gpu.textures().acquire(width, height, GPUPixelFormat::rg8),
                                    gpu.textures().acquire(width, height, GPUPixelFormat::rg8),
                                    gpu.textures().acquire(width, height, GPUPixelFormat::rg8)};
        const GLenum attachments[3] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2};
        glBindVertexArray(gpu.vertexArray());
        glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer());
        for (int i = 0; i < 3; ++i) {
            glFramebufferTexture2D(GL_FRAMEBUFFER, attachments[i], GL_TEXTURE_2D, targets[i]->id(), 0);
        }
        glDrawBuffers(3, attachments);
        glViewport(0, 0, width, height);
        GPUProgram& p = program(exportNV12Program);
        glUseProgram(p.id());
        bindInput(p, 0, s);
        glUniform2f(p.uniform("uRegion"), float(r.minX()), float(r.maxY()));
        glUniform2f(p.uniform("uCoefficients"), k.kr, k.kb);
        glUniform4fv(p.uniform("uRange"), 1, range);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        auto read = [&](int attachment, std::uint8_t* destination, std::size_t stride) {
            glReadBuffer(attachments[attachment]);
            glPixelStorei(GL_PACK_ROW_LENGTH, GLint(stride / 2));
            glReadPixels(0, 0, width, height, GL_RG, GL_UNSIGNED_BYTE, destination);
        };
        read(0, out.luma, out.lumaStride * 2);
        read(1, out.luma + out.lumaStride, out.lumaStride * 2);
        read(2, out.chroma, out.chromaStride);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glDrawBuffers(1, attachments);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, 0, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT2, GL_TEXTURE_2D, 0, 0);
        pixelsRead += std::size_t(width) * std::size_t(height) * 6;
        checkError("read-back");
    }

    // Evaluates the image over the integral rectangle for a read-back.
    Sampler evaluateTop(const GPUImage& image, const Rect& rect) {
        memo.clear();
        Sampler s = evaluate(image, rect);
        memo.clear();
        return s;
    }

    void checkError(const char* what) {
        if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
            throw StudioError::render(std::string(what) + ": OpenGL error " + std::to_string(error));
        }
    }

    GPUImage importRaw(const GPUTexture& raw, int width, int height, bool premultiplied, bool opaque) {
        Sampler target = makeTarget(Rect(0, 0, width, height), 1);
        draw(program(importRGBA8Program), target, {}, [&](GPUProgram& p) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, raw.id());
            glUniform1i(p.uniform("uRaw"), 0);
            glUniform2i(p.uniform("uPixels"), width, height);
            glUniform1i(p.uniform("uPremultiplied"), premultiplied ? 1 : 0);
            glUniform1i(p.uniform("uOpaque"), opaque ? 1 : 0);
        });
        checkError("upload");
        return GPUImage::texture(target.tex, target.texRect, 1, 1);
    }
};

GPURenderer::GPURenderer(std::shared_ptr<GPUContext> context)
    : context_(std::move(context)), impl_(std::make_unique<Impl>(*context_)) {}

GPURenderer::~GPURenderer() {
    GPUContext::Scope scope(*context_);
    impl_.reset();
}

GPUImage GPURenderer::upload(const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    const QImage* source = &image;
    QImage converted;
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb)) {
        converted = image.convertedToColorSpace(QColorSpace(QColorSpace::SRgb));
        source = &converted;
    }
    ChannelOrder order = ChannelOrder::rgba;
    Alpha alpha = Alpha::premultiplied;
    switch (source->format()) {
        case QImage::Format_RGBA8888_Premultiplied: break;
        case QImage::Format_RGBA8888: alpha = Alpha::straight; break;
        case QImage::Format_RGBX8888: alpha = Alpha::opaque; break;
        case QImage::Format_ARGB32_Premultiplied: order = ChannelOrder::bgra; break;
        case QImage::Format_ARGB32:
            order = ChannelOrder::bgra;
            alpha = Alpha::straight;
            break;
        case QImage::Format_RGB32:
            order = ChannelOrder::bgra;
            alpha = Alpha::opaque;
            break;
        default:
            converted = source->convertToFormat(source->hasAlphaChannel() ? QImage::Format_RGBA8888_Premultiplied
                                                                          : QImage::Format_RGBX8888);
            source = &converted;
            alpha = source->hasAlphaChannel() ? Alpha::premultiplied : Alpha::opaque;
            break;
    }
    if (QSysInfo::ByteOrder == QSysInfo::BigEndian && order == ChannelOrder::bgra) {
        converted = source->convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        source = &converted;
        order = ChannelOrder::rgba;
        alpha = Alpha::premultiplied;
    }
    return uploadRGBA8(source->constBits(), source->width(), source->height(), std::size_t(source->bytesPerLine()),
                       order, alpha);
}

GPUImage GPURenderer::uploadRGBA8(const std::uint8_t* pixels, int width, int height, std::size_t stride,
                                  ChannelOrder order, Alpha alpha) {
    if (!pixels || width <= 0 || height <= 0 || stride < std::size_t(width) * 4 || stride % 4 != 0) {
        return {};
    }
    GPUContext::Scope scope(*context_);
    GPUTextureRef raw = context_->textures().acquire(width, height, GPUPixelFormat::rgba8);
    glBindTexture(GL_TEXTURE_2D, raw->id());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(stride / 4));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, order == ChannelOrder::rgba ? GL_RGBA : GL_BGRA,
                    GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return impl_->importRaw(*raw, width, height, alpha == Alpha::premultiplied, alpha == Alpha::opaque);
}

GPUImage GPURenderer::uploadVideoFrame(const VideoFrameView& frame) {
    if (frame.width <= 0 || frame.height <= 0 || !frame.planes[0] || !frame.planes[1]) {
        return {};
    }
    const bool planar = frame.layout == VideoFrameView::Layout::yuv420p;
    if (planar && !frame.planes[2]) {
        return {};
    }
    const bool wide = frame.layout == VideoFrameView::Layout::p010;
    GPUContext::Scope scope(*context_);
    TexturePool& pool = context_->textures();
    const int chromaWidth = (frame.width + 1) / 2;
    const int chromaHeight = (frame.height + 1) / 2;
    const GLenum type = wide ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE;
    const std::size_t sampleBytes = wide ? 2 : 1;
    auto uploadPlane = [&](int plane, int width, int height, int channels) {
        const GPUPixelFormat format = channels == 2 ? (wide ? GPUPixelFormat::rg16 : GPUPixelFormat::rg8)
                                                    : (wide ? GPUPixelFormat::r16 : GPUPixelFormat::r8);
        GPUTextureRef texture = pool.acquireExact(width, height, format);
        glBindTexture(GL_TEXTURE_2D, texture->id());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(frame.strides[std::size_t(plane)] / (sampleBytes * channels)));
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, channels == 2 ? GL_RG : GL_RED, type,
                        frame.planes[std::size_t(plane)]);
        return texture;
    };
    const GPUTextureRef luma = uploadPlane(0, frame.width, frame.height, 1);
    const GPUTextureRef chromaB = uploadPlane(1, chromaWidth, chromaHeight, planar ? 1 : 2);
    const GPUTextureRef chromaR = planar ? uploadPlane(2, chromaWidth, chromaHeight, 1) : chromaB;
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);

    // Normalised code values: 8-bit samples read as v/255, 10-bit samples in the top bits of 16 as (v·64)/65535.
    const float sampleScale = wide ? float(65535.0 / 64.0 / 1023.0) : 1.0f;
    const double codeMax = wide ? 1023.0 : 255.0;
    const double unit = wide ? 4.0 : 1.0;
    float range[4];
    if (frame.fullRange) {
        range[0] = 0;
        range[1] = 1;
        range[2] = float(128 * unit / codeMax);
        range[3] = 1;
    } else {
        range[0] = float(16 * unit / codeMax);
        range[1] = float(codeMax / (219 * unit));
        range[2] = float(128 * unit / codeMax);
        range[3] = float(codeMax / (224 * unit));
    }
    const YUVConstants k = coefficients(frame.matrix);
    Sampler target = impl_->makeTarget(Rect(0, 0, frame.width, frame.height), 1);
    impl_->draw(impl_->program(importYUVProgram), target, {}, [&](GPUProgram& p) {
        const GPUTexture* textures[3] = {luma.get(), chromaB.get(), chromaR.get()};
        const char* names[3] = {"uLuma", "uChromaB", "uChromaR"};
        for (int i = 0; i < 3; ++i) {
            glActiveTexture(GLenum(GL_TEXTURE0 + i));
            glBindTexture(GL_TEXTURE_2D, textures[i]->id());
            glUniform1i(p.uniform(names[i]), i);
        }
        glUniform1i(p.uniform("uInterleaved"), planar ? 0 : 1);
        glUniform2i(p.uniform("uPixels"), frame.width, frame.height);
        glUniform2f(p.uniform("uChromaPixels"), float(chromaWidth), float(chromaHeight));
        glUniform2f(p.uniform("uCoefficients"), k.kr, k.kb);
        glUniform4fv(p.uniform("uRange"), 1, range);
        glUniform1f(p.uniform("uSampleScale"), sampleScale);
    });
    impl_->checkError("video upload");
    return GPUImage::texture(target.tex, target.texRect, 1, 1);
}

GPUImage GPURenderer::rasterised(const GPUImage& image, const Rect& rect) {
    const Rect r = integral(rect);
    if (ImageRect::isEmpty(r) || ImageRect::isInfinite(r)) {
        return {};
    }
    GPUContext::Scope scope(*context_);
    Sampler s = impl_->evaluateTop(image, r);
    if (!(s.isPlain() && s.texelSize == 1 && s.margin == 1 && s.texRect == r)) {
        Sampler target = impl_->makeTarget(r, 1);
        impl_->draw(impl_->program(copyProgram), target, {&s}, [](GPUProgram&) {});
        s = std::move(target);
    }
    impl_->checkError("render");
    return GPUImage::texture(s.tex, r, 1, 1);
}

void GPURenderer::readRGBA8(const GPUImage& image, const Rect& rect, std::uint8_t* pixels, std::size_t stride) {
    const Rect r = integral(rect);
    if (ImageRect::isEmpty(r) || ImageRect::isInfinite(r) || !pixels) {
        return;
    }
    const int width = int(r.width());
    const int height = int(r.height());
    GPUContext::Scope scope(*context_);
    const Sampler s = impl_->evaluateTop(image, r);
    impl_->exportPass(exportRGBA8Program, s, r, width, height, GPUPixelFormat::rgba8, GL_RGBA, GL_UNSIGNED_BYTE,
                      pixels, stride, [](GPUProgram&) {});
}

QImage GPURenderer::readImage(const GPUImage& image, const Rect& rect) {
    const Rect r = integral(rect);
    if (ImageRect::isEmpty(r) || ImageRect::isInfinite(r)) {
        return {};
    }
    QImage result(int(r.width()), int(r.height()), QImage::Format_RGBA8888_Premultiplied);
    result.setColorSpace(QColorSpace(QColorSpace::SRgb));
    readRGBA8(image, r, result.bits(), std::size_t(result.bytesPerLine()));
    return result;
}

std::vector<float> GPURenderer::readLinear(const GPUImage& image, const Rect& rect) {
    const Rect r = integral(rect);
    if (ImageRect::isEmpty(r) || ImageRect::isInfinite(r)) {
        return {};
    }
    const int width = int(r.width());
    const int height = int(r.height());
    std::vector<float> pixels(std::size_t(width) * std::size_t(height) * 4);
    GPUContext::Scope scope(*context_);
    const Sampler s = impl_->evaluateTop(image, r);
    impl_->exportPass(exportLinearProgram, s, r, width, height, GPUPixelFormat::rgba32f, GL_RGBA, GL_FLOAT,
                      pixels.data(), std::size_t(width) * 16, [](GPUProgram&) {});
    return pixels;
}

void GPURenderer::readNV12(const GPUImage& image, const Rect& rect, const NV12Target& target) {
    const Rect r = integral(rect);
    if (ImageRect::isEmpty(r) || ImageRect::isInfinite(r) || !target.luma || !target.chroma) {
        return;
    }
    const int width = int(r.width());
    const int height = int(r.height());
    const int chromaWidth = (width + 1) / 2;
    const int chromaHeight = (height + 1) / 2;
    GPUContext::Scope scope(*context_);
    const Sampler s = impl_->evaluateTop(image, r);
    const YUVConstants k = coefficients(target.matrix);
    const float range[4] = {target.fullRange ? 0.0f : 16.0f / 255, target.fullRange ? 1.0f : 219.0f / 255,
                            128.0f / 255, target.fullRange ? 1.0f : 224.0f / 255};
    if (width % 2 == 0 && height % 2 == 0 && target.lumaStride % 2 == 0 && target.chromaStride % 2 == 0) {
        impl_->exportNV12(s, r, target, k, range);
        return;
    }
    auto setUniforms = [&](GPUProgram& p) {
        glUniform2f(p.uniform("uCoefficients"), k.kr, k.kb);
        glUniform4fv(p.uniform("uRange"), 1, range);
        glUniform2f(p.uniform("uPixels"), float(width), float(height));
    };
    impl_->exportPass(exportLumaProgram, s, r, width, height, GPUPixelFormat::r8, GL_RED, GL_UNSIGNED_BYTE,
                      target.luma, target.lumaStride, setUniforms);
    impl_->exportPass(exportChromaProgram, s, r, chromaWidth, chromaHeight, GPUPixelFormat::rg8, GL_RG,
                      GL_UNSIGNED_BYTE, target.chroma, target.chromaStride, setUniforms);
}

std::size_t GPURenderer::pixelsRead() const { return impl_->pixelsRead; }

std::string GPURenderer::checkPrograms() {
    GPUContext::Scope scope(*context_);
    std::string failures;
    for (const ProgramSpec* spec : {&copyProgram, &compositeProgram, &blendProgram, &matrixProgram, &toneProgram,
                                    &blurProgram, &downsampleProgram, &gradientProgram, &sumFirstProgram,
                                    &morphologyStepProgram, &unitPixelProgram}) {
        const std::string log = context_->check(spec->key, [spec] { return GPUShaders::pass(spec->inputs, spec->body); });
        failures += log.empty() ? "" : log + "\n";
    }
    for (const FullProgram* spec : {&morphologyDiscProgram, &sumReduceProgram, &importRGBA8Program, &importYUVProgram,
                                    &exportRGBA8Program, &exportLinearProgram, &exportLumaProgram,
                                    &exportChromaProgram, &exportNV12Program}) {
        const std::string log = context_->check(spec->key, [spec] { return spec->source(); });
        failures += log.empty() ? "" : log + "\n";
    }
    return failures;
}

}  // namespace tavrin
