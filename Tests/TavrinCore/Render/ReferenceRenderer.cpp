#include "ReferenceRenderer.h"

#include <cmath>

namespace tavrin::testing {

namespace {

float linearOf(float x) {
    const float a = std::abs(x);
    return std::copysign(a <= 0.04045f ? a / 12.92f : std::pow((a + 0.055f) / 1.055f, 2.4f), x);
}
float encodedOf(float x) {
    const float a = std::abs(x);
    return std::copysign(a <= 0.0031308f ? a * 12.92f : 1.055f * std::pow(a, 1 / 2.4f) - 0.055f, x);
}
LinearRGBA unpremultiply(LinearRGBA c) {
    return c.a > 0 ? LinearRGBA{c.r / c.a, c.g / c.a, c.b / c.a, c.a} : LinearRGBA{};
}
LinearRGBA premultiply(LinearRGBA c) {
    return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}
LinearRGBA operator+(LinearRGBA x, LinearRGBA y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
LinearRGBA operator*(LinearRGBA x, float k) {
    return {x.r * k, x.g * k, x.b * k, x.a * k};
}
LinearRGBA operator*(LinearRGBA x, LinearRGBA y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
LinearRGBA maxOf(LinearRGBA x, LinearRGBA y) {
    return {std::max(x.r, y.r), std::max(x.g, y.g), std::max(x.b, y.b), std::max(x.a, y.a)};
}
LinearRGBA minOf(LinearRGBA x, LinearRGBA y) {
    return {std::min(x.r, y.r), std::min(x.g, y.g), std::min(x.b, y.b), std::min(x.a, y.a)};
}
bool inside(const Rect& r, Point p) {
    return ImageRect::isInfinite(r) || (p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY());
}

LinearRGBA composite(LinearRGBA s, LinearRGBA d, CompositeMode mode) {
    switch (mode) {
        case CompositeMode::sourceOver:
            return s + d * (1 - s.a);
        case CompositeMode::sourceIn:
            return s * d.a;
        case CompositeMode::sourceOut:
            return s * (1 - d.a);
        case CompositeMode::sourceAtop:
            return s * d.a + d * (1 - s.a);
        case CompositeMode::destinationOver:
            return d + s * (1 - d.a);
        case CompositeMode::destinationIn:
            return d * s.a;
        case CompositeMode::destinationOut:
            return d * (1 - s.a);
        case CompositeMode::destinationAtop:
            return d * s.a + s * (1 - d.a);
        case CompositeMode::plus:
            return s + d;
        case CompositeMode::maximum:
            return maxOf(s, d);
        case CompositeMode::minimum:
            return minOf(s, d);
        case CompositeMode::multiply:
            return s * d + s * (1 - d.a) + d * (1 - s.a);
        case CompositeMode::screen:
            return s + d + (s * d) * -1;
    }
    return s;
}

}  // namespace

std::array<std::uint8_t, 4> ReferenceRenderer::encode(const LinearRGBA& colour) {
    LinearRGBA c = unpremultiply(colour);
    c.a = std::clamp(c.a, 0.0f, 1.0f);
    c.r = std::clamp(encodedOf(c.r), 0.0f, 1.0f);
    c.g = std::clamp(encodedOf(c.g), 0.0f, 1.0f);
    c.b = std::clamp(encodedOf(c.b), 0.0f, 1.0f);
    c = premultiply(c);
    auto byte = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

LinearRGBA ReferenceRenderer::Grid::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return {};
    }
    return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
}

LinearRGBA ReferenceRenderer::Grid::bilinear(Point p) const {
    const double fx = p.x - region.minX() - 0.5;
    const double fy = p.y - region.minY() - 0.5;
    const int x0 = int(std::floor(fx));
    const int y0 = int(std::floor(fy));
    const auto tx = float(fx - x0);
    const auto ty = float(fy - y0);
    return (at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx) * (1 - ty) +
           (at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx) * ty;
}

void ReferenceRenderer::collect(const ImageNode* node, const Rect& roi) {
    if (!node || ImageRect::isEmpty(roi)) {
        return;
    }
    auto [entry, added] = rois_.emplace(node, roi);
    if (!added) {
        entry->second = ImageRect::unite(entry->second, roi);
    }
    auto input = [&](int i) { return node->inputs[std::size_t(i)].node(); };
    switch (node->op) {
        case ImageOp::crop:
            collect(input(0), ImageRect::intersect(roi, node->rect));
            break;
        case ImageOp::transform:
            collect(input(0), ImageRect::grown(node->transform.inverted()->apply(roi), 1));
            break;
        case ImageOp::clamp:
            collect(input(0), node->inputs[0].extent());
            break;
        case ImageOp::blur:
            collect(input(0), ImageRect::grown(roi, std::ceil(3 * node->radius) + 2));
            break;
        case ImageOp::morphology:
            collect(input(0), ImageRect::grown(roi, std::floor(node->radius) + 2));
            break;
        case ImageOp::areaAverage:
            collect(input(0), node->rect);
            break;
        case ImageOp::kernel:
            for (int i = 0; i < node->inputCount; ++i) {
                collect(input(i),
                        ImageRect::grown(node->kernel->regionOfInterest(i, roi.integral(), node->arguments), 2));
            }
            break;
        default:
            for (int i = 0; i < node->inputCount; ++i) {
                collect(input(i), ImageRect::grown(roi, 2));
            }
            break;
    }
}

LinearRGBA ReferenceRenderer::value(const ImageNode* node, Point p) {
    if (!node || !inside(node->extent, p)) {
        return {};
    }
    switch (node->op) {
        case ImageOp::empty:
            return {};
        case ImageOp::color:
            return node->color;
        case ImageOp::crop:
            return inside(node->rect, p) ? value(node->inputs[0].node(), p) : LinearRGBA{};
        case ImageOp::transform:
            return value(node->inputs[0].node(), node->transform.inverted()->apply(p));
        case ImageOp::clamp: {
            const Rect e = node->inputs[0].extent();
            const double dx = std::min(0.5, e.width() / 2);
            const double dy = std::min(0.5, e.height() / 2);
            const Point q{std::clamp(p.x, e.minX() + dx, e.maxX() - dx), std::clamp(p.y, e.minY() + dy, e.maxY() - dy)};
            return value(node->inputs[0].node(), q);
        }
        default:
            return grid(node).bilinear(p);
    }
}

const ReferenceRenderer::Grid& ReferenceRenderer::grid(const ImageNode* node) {
    if (auto found = grids_.find(node); found != grids_.end()) {
        return found->second;
    }
    Grid g;
    if (node->op == ImageOp::texture) {
        g.region = node->extent;
        g.width = int(g.region.width());
        g.height = int(g.region.height());
        const std::vector<float> linear = gpu_.readLinear(
            GPUImage::texture(node->texture, node->extent, node->texelSize, node->margin), node->extent);
        g.pixels.resize(std::size_t(g.width) * std::size_t(g.height));
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                const float* v = &linear[(std::size_t(g.height - 1 - y) * std::size_t(g.width) + std::size_t(x)) * 4];
                g.pixels[std::size_t(y) * std::size_t(g.width) + std::size_t(x)] = {v[0], v[1], v[2], v[3]};
            }
        }
        return grids_.emplace(node, std::move(g)).first->second;
    }
    const Rect roi = rois_.count(node) ? rois_[node] : node->extent;
    g.region = ImageRect::intersect(ImageRect::grown(roi, 1), node->extent).integral();
    if (node->op == ImageOp::areaAverage) {
        g.region = Rect(0, 0, 1, 1);
    }
    g.width = int(g.region.width());
    g.height = int(g.region.height());
    g.pixels.resize(std::size_t(g.width) * std::size_t(g.height));

    // Neighbourhood steps read their input from a grid of its values at pixel centres.
    Grid input;
    if (node->op == ImageOp::blur || node->op == ImageOp::morphology) {
        const double reach = node->op == ImageOp::blur ? std::ceil(3 * node->radius) : std::floor(node->radius);
        input.region = ImageRect::grown(g.region, reach);
        input.width = int(input.region.width());
        input.height = int(input.region.height());
        input.pixels.resize(std::size_t(input.width) * std::size_t(input.height));
        for (int y = 0; y < input.height; ++y) {
            for (int x = 0; x < input.width; ++x) {
                input.pixels[std::size_t(y) * std::size_t(input.width) + std::size_t(x)] =
                    value(node->inputs[0].node(), {input.region.minX() + x + 0.5, input.region.minY() + y + 0.5});
            }
        }
    }
    if (node->op == ImageOp::blur) {
        const double sigma = node->radius;
        const int taps = int(std::ceil(3 * sigma));
        std::vector<double> w(std::size_t(taps) + 1);
        double sum = 0;
        for (int k = 0; k <= taps; ++k) {
            w[std::size_t(k)] = std::exp(-double(k * k) / (2 * sigma * sigma));
            sum += k == 0 ? w[0] : 2 * w[std::size_t(k)];
        }
        Grid horizontal = input;
        for (int y = 0; y < input.height; ++y) {
            for (int x = 0; x < input.width; ++x) {
                LinearRGBA acc{};
                for (int k = -taps; k <= taps; ++k) {
                    acc = acc + input.at(x + k, y) * float(w[std::size_t(std::abs(k))] / sum);
                }
                horizontal.pixels[std::size_t(y) * std::size_t(input.width) + std::size_t(x)] = acc;
            }
        }
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                LinearRGBA acc{};
                for (int k = -taps; k <= taps; ++k) {
                    acc = acc + horizontal.at(x + taps, y + taps + k) * float(w[std::size_t(std::abs(k))] / sum);
                }
                if (!inside(node->extent, {g.region.minX() + x + 0.5, g.region.minY() + y + 0.5})) {
                    acc = {};
                }
                g.pixels[std::size_t(y) * std::size_t(g.width) + std::size_t(x)] = acc;
            }
        }
        return grids_.emplace(node, std::move(g)).first->second;
    }
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            const Point centre{g.region.minX() + x + 0.5, g.region.minY() + y + 0.5};
            g.pixels[std::size_t(y) * std::size_t(g.width) + std::size_t(x)] =
                inside(node->extent, centre) ? pixel(node, centre, &input) : LinearRGBA{};
        }
    }
    return grids_.emplace(node, std::move(g)).first->second;
}

LinearRGBA ReferenceRenderer::pixel(const ImageNode* node, Point c, const Grid* input) {
    auto in = [&](int i, Point p) { return value(node->inputs[std::size_t(i)].node(), p); };
    switch (node->op) {
        case ImageOp::composite:
            return composite(in(0, c), in(1, c), node->mode);
        case ImageOp::blendWithMask: {
            const float m = std::clamp(in(2, c).g, 0.0f, 1.0f);
            return in(1, c) * (1 - m) + in(0, c) * m;
        }
        case ImageOp::colorMatrix: {
            const LinearRGBA u = unpremultiply(in(0, c));
            const ColorMatrix& m = node->matrix;
            auto row = [&](const std::array<float, 4>& v, float bias) {
                return v[0] * u.r + v[1] * u.g + v[2] * u.b + v[3] * u.a + bias;
            };
            LinearRGBA out{row(m.r, m.bias[0]), row(m.g, m.bias[1]), row(m.b, m.bias[2]), row(m.a, m.bias[3])};
            out.a = std::clamp(out.a, 0.0f, 1.0f);
            return premultiply(out);
        }
        case ImageOp::colorClamp: {
            LinearRGBA u = unpremultiply(in(0, c));
            u = {std::clamp(u.r, node->clampMinimum[0], node->clampMaximum[0]),
                 std::clamp(u.g, node->clampMinimum[1], node->clampMaximum[1]),
                 std::clamp(u.b, node->clampMinimum[2], node->clampMaximum[2]),
                 std::clamp(u.a, node->clampMinimum[3], node->clampMaximum[3])};
            u.a = std::clamp(u.a, 0.0f, 1.0f);
            return premultiply(u);
        }
        case ImageOp::toneCurve: {
            LinearRGBA u = unpremultiply(in(0, c));
            auto f = node->toSRGB ? encodedOf : linearOf;
            return premultiply({f(u.r), f(u.g), f(u.b), u.a});
        }
        case ImageOp::gradient: {
            const double ax = node->gradientEnd.x - node->gradientStart.x;
            const double ay = node->gradientEnd.y - node->gradientStart.y;
            const double l2 = ax * ax + ay * ay;
            const double t =
                l2 > 0 ? ((c.x - node->gradientStart.x) * ax + (c.y - node->gradientStart.y) * ay) / l2 : 0;
            const auto& s = node->stops;
            const int n = node->stopCount;
            std::array<float, 4> col = s[0].srgba;
            if (t >= s[std::size_t(n - 1)].location) {
                col = s[std::size_t(n - 1)].srgba;
            } else if (t > s[0].location) {
                for (int i = 0; i + 1 < n; ++i) {
                    if (t < s[std::size_t(i + 1)].location) {
                        const double span = s[std::size_t(i + 1)].location - s[std::size_t(i)].location;
                        const auto f = float(span > 0 ? (t - s[std::size_t(i)].location) / span : 1);
                        for (std::size_t k = 0; k < 4; ++k) {
                            col[k] = s[std::size_t(i)].srgba[k] +
                                     (s[std::size_t(i + 1)].srgba[k] - s[std::size_t(i)].srgba[k]) * f;
                        }
                        break;
                    }
                }
            }
            return premultiply({linearOf(col[0]), linearOf(col[1]), linearOf(col[2]), col[3]});
        }
        case ImageOp::morphology: {
            const double r = node->radius;
            const int reach = int(std::floor(r));
            const int x = int(c.x - input->region.minX());
            const int y = int(c.y - input->region.minY());
            LinearRGBA result =
                node->maximum ? LinearRGBA{-1e30f, -1e30f, -1e30f, -1e30f} : LinearRGBA{1e30f, 1e30f, 1e30f, 1e30f};
            for (int dy = -reach; dy <= reach; ++dy) {
                const int w = int(std::floor(std::sqrt(std::max(r * r - dy * dy, 0.0))));
                for (int dx = -w; dx <= w; ++dx) {
                    result = node->maximum ? maxOf(result, input->at(x + dx, y + dy))
                                           : minOf(result, input->at(x + dx, y + dy));
                }
            }
            return result;
        }
        case ImageOp::areaAverage: {
            const Rect& a = node->rect;
            LinearRGBA sum{};
            for (double y = a.minY() + 0.5; y < a.maxY(); ++y) {
                for (double x = a.minX() + 0.5; x < a.maxX(); ++x) {
                    sum = sum + in(0, {x, y});
                }
            }
            return sum * float(1 / (a.width() * a.height()));
        }
        case ImageOp::kernel: {
            const auto found = kernels_.find(node->kernel);
            if (found == kernels_.end()) {
                throw std::logic_error("no CPU reference for kernel " + node->kernel->name());
            }
            return found->second(c, in, node->arguments);
        }
        default:
            return {};
    }
}

std::vector<float> ReferenceRenderer::renderLinear(const GPUImage& image, const Rect& rect) {
    rois_.clear();
    grids_.clear();
    const Rect r = rect.integral();
    collect(image.node(), r);
    const int width = int(r.width());
    const int height = int(r.height());
    std::vector<float> out(std::size_t(width) * std::size_t(height) * 4);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            const LinearRGBA v = value(image.node(), {r.minX() + x + 0.5, r.maxY() - row - 0.5});
            float* o = &out[(std::size_t(row) * std::size_t(width) + std::size_t(x)) * 4];
            o[0] = v.r;
            o[1] = v.g;
            o[2] = v.b;
            o[3] = v.a;
        }
    }
    return out;
}

QImage ReferenceRenderer::renderImage(const GPUImage& image, const Rect& rect) {
    const Rect r = rect.integral();
    const std::vector<float> linear = renderLinear(image, r);
    QImage out(int(r.width()), int(r.height()), QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        std::uint8_t* line = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x) {
            const float* v = &linear[(std::size_t(y) * std::size_t(out.width()) + std::size_t(x)) * 4];
            const auto bytes = encode({v[0], v[1], v[2], v[3]});
            std::copy(bytes.begin(), bytes.end(), line + x * 4);
        }
    }
    return out;
}

}  // namespace tavrin::testing
