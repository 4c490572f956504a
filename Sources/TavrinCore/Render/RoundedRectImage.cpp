#include "TavrinCore/Render/RoundedRectImage.h"

#include <QPainter>
#include <cmath>
#include <numbers>

namespace tavrin::RoundedRectImage {

namespace {

constexpr std::array<double, 41> profileX = {
    0.2928, 0.265,  0.24,   0.2171, 0.1964, 0.1774, 0.1601, 0.1443, 0.1299, 0.1167, 0.1047, 0.0937, 0.0836, 0.0744,
    0.0661, 0.0585, 0.0517, 0.0454, 0.0398, 0.0348, 0.0302, 0.0261, 0.0225, 0.0192, 0.0164, 0.0138, 0.0116, 0.0097,
    0.008,  0.0065, 0.0053, 0.0042, 0.0033, 0.0026, 0.002,  0.0015, 0.0011, 0.0008, 0.0005, 0.0004, 0.0};

constexpr const char* circularSource = R"(
uniform vec4 uRect;
uniform float uRadius;
uniform vec4 uColor;
vec4 kernelMain(vec2 p) {
    vec2 centre = (uRect.xy + uRect.zw) * 0.5;
    vec2 h = (uRect.zw - uRect.xy) * 0.5;
    vec2 d = abs(p - centre) - h + vec2(uRadius);
    float distance = length(max(d, vec2(0.0))) + min(max(d.x, d.y), 0.0) - uRadius;
    return uColor * clamp(0.5 - distance, 0.0, 1.0);
}
)";

// The corner outline in a corner's own frame: l = distance from the corner along the two edges. The curve's
// points are the blended profile scaled by s; everything between the corner and the curve is outside.
constexpr const char* continuousSource = R"(
uniform vec4 uRect;
uniform float uScale;
uniform float uBlend;
uniform vec4 uColor;
const float profileX[41] = float[41](0.2928, 0.265, 0.24, 0.2171, 0.1964, 0.1774, 0.1601, 0.1443, 0.1299, 0.1167,
    0.1047, 0.0937, 0.0836, 0.0744, 0.0661, 0.0585, 0.0517, 0.0454, 0.0398, 0.0348, 0.0302, 0.0261, 0.0225, 0.0192,
    0.0164, 0.0138, 0.0116, 0.0097, 0.008, 0.0065, 0.0053, 0.0042, 0.0033, 0.0026, 0.002, 0.0015, 0.0011, 0.0008,
    0.0005, 0.0004, 0.0);
vec2 point(int i) {
    float theta = (float(i) / 40.0 + 1.0) * 0.78539816339;
    vec2 circle = vec2(1.0 - sin(theta), 1.0 - cos(theta));
    vec2 profile = vec2(profileX[i], 0.293 + float(i) * (1.46 - 0.293) / 40.0);
    return (circle * (1.0 - uBlend) + profile * uBlend) * uScale;
}
float segmentDistance(vec2 p, vec2 a, vec2 b) {
    vec2 ab = b - a;
    float t = clamp(dot(p - a, ab) / max(dot(ab, ab), 1e-12), 0.0, 1.0);
    return length(p - a - ab * t);
}
vec4 kernelMain(vec2 p) {
    vec2 l = vec2(min(p.x - uRect.x, uRect.z - p.x), min(p.y - uRect.y, uRect.w - p.y));
    float edge = clamp(min(l.x, l.y) + 0.5, 0.0, 1.0);
    float reach = 1.46 * uScale + 1.0;
    if (uScale <= 0.0 || l.x > reach || l.y > reach) return uColor * edge;
    // The outline is symmetric about the corner's diagonal: with l ordered (smaller, larger) only the half whose
    // points have x <= y is needed, where the curve is a graph x(y) falling from the diagonal to the edge.
    vec2 q = l.x <= l.y ? l : l.yx;
    float distance = 1e9;
    vec2 previous = point(0);
    bool outside = q.y < previous.y;
    for (int i = 1; i <= 40; ++i) {
        vec2 current = point(i);
        distance = min(distance, segmentDistance(q, previous, current));
        if (q.y >= previous.y && q.y < current.y) {
            float x = previous.x + (q.y - previous.y) / (current.y - previous.y) * (current.x - previous.x);
            outside = q.x < x;
        }
        previous = current;
    }
    float curve = outside ? clamp(0.5 - distance, 0.0, 1.0) : clamp(0.5 + distance, 0.0, 1.0);
    return uColor * min(curve, edge);
}
)";

}  // namespace

const std::array<Point, 41>& profile() {
    static const std::array<Point, 41> points = [] {
        std::array<Point, 41> result{};
        for (std::size_t i = 0; i < 41; ++i) {
            result[i] = {profileX[i], 0.293 + double(i) * (1.46 - 0.293) / 40};
        }
        return result;
    }();
    return points;
}

const GPUKernel& circularKernel() {
    static const GPUKernel kernel("roundedRect", circularSource, 0);
    return kernel;
}

const GPUKernel& continuousKernel() {
    static const GPUKernel kernel("continuousRoundedRect", continuousSource, 0);
    return kernel;
}

double profileBlend(double half, double radius) {
    const double m = std::min(half, radius);
    if (!(m > 0)) {
        return 1;
    }
    const double t = (half / m - 1) / 0.45999999999999996;
    return t <= 0 ? 0 : std::min(t, 1.0);
}

GPUImage make(const Rect& rect, double radius, double smoothness, LinearRGBA color) {
    if (ImageRect::isEmpty(rect)) {
        return {};
    }
    const double r = std::max(0.0, std::min(radius, std::min(rect.width(), rect.height()) * 0.5));
    if (smoothness > 0 && r > 0) {
        return continuousFallback(rect, r, color);
    }
    KernelArguments arguments;
    arguments.set("uRect", float(rect.minX()), float(rect.minY()), float(rect.maxX()), float(rect.maxY()))
        .set("uRadius", float(r))
        .set("uColor", color.r, color.g, color.b, color.a);
    return circularKernel().apply(rect, {}, arguments);
}

GPUImage continuousFallback(const Rect& rect, double radius, LinearRGBA color) {
    if (!(rect.width() > 0) || !(rect.height() > 0)) {
        return {};
    }
    const double half = std::min(rect.width(), rect.height()) * 0.5;
    const double s = std::max(0.0, std::min(half, radius));
    KernelArguments arguments;
    arguments.set("uRect", float(rect.minX()), float(rect.minY()), float(rect.maxX()), float(rect.maxY()))
        .set("uScale", float(s))
        .set("uBlend", float(profileBlend(half, radius)))
        .set("uColor", color.r, color.g, color.b, color.a);
    return continuousKernel().apply(rect.integral(), {}, arguments);
}

QPainterPath continuousPath(const Rect& rect, double radius) {
    const double half = std::min(rect.width(), rect.height()) * 0.5;
    const double m = std::min(half, radius);
    const double s = m >= 0 ? m : 0;
    const double t = profileBlend(half, radius);
    std::array<Point, 41> blended{};
    for (std::size_t i = 0; i < 41; ++i) {
        const double theta = (double(i) / 40 + 1) * std::numbers::pi / 4;
        const Point circle{1 - std::sin(theta), 1 - std::cos(theta)};
        blended[i] = {circle.x * (1 - t) + profile()[i].x * t, circle.y * (1 - t) + profile()[i].y * t};
    }
    std::array<Point, 81> corner{};
    for (std::size_t i = 0; i < 41; ++i) {
        corner[i] = blended[40 - i];
    }
    for (std::size_t i = 1; i <= 40; ++i) {
        corner[40 + i] = {blended[i].y, blended[i].x};
    }
    QPainterPath path;
    bool first = true;
    auto add = [&](double x, double y) {
        if (first) {
            path.moveTo(x, y);
            first = false;
        } else {
            path.lineTo(x, y);
        }
    };
    const double x0 = rect.minX(), x1 = rect.maxX(), y0 = rect.minY(), y1 = rect.maxY();
    for (std::size_t i = 0; i < 81; ++i) {
        add(x0 + corner[i].x * s, y0 + corner[i].y * s);
    }
    for (std::size_t i = 81; i-- > 0;) {
        add(x1 - corner[i].x * s, y0 + corner[i].y * s);
    }
    for (std::size_t i = 0; i < 81; ++i) {
        add(x1 - corner[i].x * s, y1 - corner[i].y * s);
    }
    for (std::size_t i = 81; i-- > 0;) {
        add(x0 + corner[i].x * s, y1 - corner[i].y * s);
    }
    path.closeSubpath();
    return path;
}

QImage rasterize(const QPainterPath& path, const Rect& rect, std::array<double, 4> srgba) {
    const int width = int(rect.width());
    const int height = int(rect.height());
    if (width <= 0 || height <= 0) {
        return {};
    }
    QImage bitmap(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (bitmap.isNull()) {
        return {};
    }
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-rect.minX(), -rect.minY());
    QPainterPath filled = path;
    filled.setFillRule(Qt::WindingFill);
    painter.fillPath(filled, QColor::fromRgbF(float(srgba[0]), float(srgba[1]), float(srgba[2]), float(srgba[3])));
    return bitmap;
}

}  // namespace tavrin::RoundedRectImage
