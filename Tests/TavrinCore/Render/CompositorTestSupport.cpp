#include "CompositorTestSupport.h"

#include <QPainter>
#include <cmath>

#include "TavrinCore/Model/FrameLayout.h"
#include "TavrinCore/Model/OutputConfig.h"
#include "TavrinCore/Render/DirectionalShadow.h"
#include "TavrinCore/Render/RoundedRectImage.h"

namespace tavrin::testing {

namespace {

LinearRGBA scaled(const KernelArguments& a, float coverage) {
    const auto c = a.find("uColor")->values;
    return {c[0] * coverage, c[1] * coverage, c[2] * coverage, c[3] * coverage};
}

double segmentDistance(Point p, Point a, Point b) {
    const double abx = b.x - a.x, aby = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * abx + (p.y - a.y) * aby) / std::max(abx * abx + aby * aby, 1e-12), 0.0, 1.0);
    return std::hypot(p.x - a.x - abx * t, p.y - a.y - aby * t);
}

// Signed distance from p (relative to the centre) to the edge of a rounded rectangle of half size h and corner
// radius r: negative inside, the Euclidean distance to the edge outside. Written out per region rather than in the
// kernel's folded form, so that the two check each other.
double roundedRectDistance(Point p, Point h, double r) {
    const double x = std::abs(p.x), y = std::abs(p.y);
    const Point corner{h.x - r, h.y - r};  // centre of the corner's circle
    if (x > corner.x && y > corner.y) {
        return std::hypot(x - corner.x, y - corner.y) - r;
    }
    if (x <= h.x && y <= h.y) {
        return -std::min(h.x - x, h.y - y);
    }
    return x > h.x ? (y <= corner.y ? x - h.x : std::hypot(x - corner.x, y - corner.y) - r)
                   : y - h.y;
}

// The directional shadow's coverage at a pixel, step by step as its formula states, without alpha.
double directionalShadow(Point pixel, const KernelArguments& a) {
    auto v = [&](const char* name) { return a.find(name)->values; };
    const double unit = v("uUnit")[0];
    const Point p{(pixel.x - v("uCenter")[0]) / unit, (pixel.y - v("uCenter")[1]) / unit};
    const Point h{v("uHalfSize")[0] / unit, v("uHalfSize")[1] / unit};
    const double r = v("uRadius")[0] / unit;
    const Point light{v("uLight")[0], v("uLight")[1]};
    const double inside = roundedRectDistance(p, h, r);
    if (inside < -2) {
        return 1;  // more than 2 units inside the caster
    }
    const double proximity = 1 - std::clamp(inside / std::max(double(v("uFalloff")[0]), 1.0), 0.0, 1.0);
    if (proximity <= 0.001) {
        return 0;
    }
    const double dist = std::max(std::hypot(light.x - p.x, light.y - p.y), 1.0);
    const Point dir{(light.x - p.x) / dist, (light.y - p.y) / dist};
    const double hardness = dist / std::max(double(v("uLightRadius")[0]), 1.0);
    double visibility = 1;
    double t = 2;
    for (int step = 0; step < 12; ++step) {
        if (t < dist && visibility >= -0.5) {
            const double d = roundedRectDistance({p.x + dir.x * t, p.y + dir.y * t}, h, r);
            visibility = std::min(visibility, hardness * d / t);
            t += std::max(d, 3.0);
        }
    }
    return (1 - std::clamp(visibility, 0.0, 1.0)) * proximity * proximity;
}

// The continuous corner's coverage, as the kernel computes it.
float continuousCoverage(Point p, const KernelArguments& a) {
    const auto r = a.find("uRect")->values;
    const double s = a.find("uScale")->values[0];
    const double blend = a.find("uBlend")->values[0];
    const Point l{std::min(p.x - r[0], r[2] - p.x), std::min(p.y - r[1], r[3] - p.y)};
    const double edge = std::clamp(std::min(l.x, l.y) + 0.5, 0.0, 1.0);
    const double reach = 1.46 * s + 1;
    if (s <= 0 || l.x > reach || l.y > reach) {
        return float(edge);
    }
    auto point = [&](int i) {
        const double theta = (i / 40.0 + 1) * 0.78539816339;
        const Point circle{1 - std::sin(theta), 1 - std::cos(theta)};
        const Point profile = RoundedRectImage::profile()[std::size_t(i)];
        return Point{(circle.x * (1 - blend) + profile.x * blend) * s, (circle.y * (1 - blend) + profile.y * blend) * s};
    };
    const Point q = l.x <= l.y ? l : Point{l.y, l.x};
    double distance = 1e9;
    Point previous = point(0);
    bool outside = q.y < previous.y;
    for (int i = 1; i <= 40; ++i) {
        const Point current = point(i);
        distance = std::min(distance, segmentDistance(q, previous, current));
        if (q.y >= previous.y && q.y < current.y) {
            const double x = previous.x + (q.y - previous.y) / (current.y - previous.y) * (current.x - previous.x);
            outside = q.x < x;
        }
        previous = current;
    }
    const double curve = outside ? std::clamp(0.5 - distance, 0.0, 1.0) : std::clamp(0.5 + distance, 0.0, 1.0);
    return float(std::min(curve, edge));
}

}  // namespace

void addCompositorKernels(ReferenceRenderer& reference) {
    reference.addKernel(RoundedRectImage::continuousKernel(),
                        [](Point p, const ReferenceRenderer::Sample&, const KernelArguments& a) {
                            return scaled(a, continuousCoverage(p, a));
                        });
    reference.addKernel(RoundedRectImage::circularKernel(),
                        [](Point p, const ReferenceRenderer::Sample&, const KernelArguments& a) {
                            const auto r = a.find("uRect")->values;
                            const double radius = a.find("uRadius")->values[0];
                            const Point h{(r[2] - r[0]) / 2, (r[3] - r[1]) / 2};
                            const Point rel{p.x - (r[0] + r[2]) / 2, p.y - (r[1] + r[3]) / 2};
                            const double d = roundedRectDistance(rel, h, radius);
                            return scaled(a, float(std::clamp(0.5 - d, 0.0, 1.0)));
                        });
    reference.addKernel(DirectionalShadow::kernel(), [](Point p, const ReferenceRenderer::Sample&,
                                                        const KernelArguments& a) {
        return LinearRGBA{0, 0, 0, float(a.find("uAlpha")->values[0] * directionalShadow(p, a))};
    });
}

QImage CompositorFixture::stripes() {
    QImage image(100, 50, QImage::Format_RGB32);
    image.fill(QColor(40, 180, 60));
    QPainter painter(&image);
    painter.fillRect(0, 0, 10, 50, QColor(220, 30, 30));
    painter.fillRect(90, 0, 10, 50, QColor(30, 60, 220));
    return image;
}

CompositorFixture::CompositorFixture() {
    std::filesystem::create_directories(folder / "Wallpapers/Test");
    stripes().save(QString::fromStdString((folder / "Wallpapers/Test/stripes.png").string()));
    assets = std::make_unique<AssetLibrary>(folder / "Wallpapers", DesktopPictures{}, folder / "cache");
    renderer = sharedRendererPointer();
    compositor = std::make_unique<FrameCompositor>(renderer);
}

FrameCompositor::ShadowInputs shadowInputs(const GPUImage& backdrop) {
    OutputConfig output;
    output.aspectRatio = "16:9";
    const FrameLayout layout = FrameLayout::make({1920, 1080}, output, 180);
    FrameCompositor::ShadowInputs in;
    in.backdrop = backdrop;
    in.canvas = layout.canvas;
    in.deviceRect = layout.screen;
    in.clipRect = layout.screen;
    in.screenRadius = 16 * layout.unit * FrameCompositor::radiusScale;
    in.stage = Rect(0, 0, layout.canvas.width, layout.canvas.height);
    in.u = layout.canvas.height / 1080;
    in.layoutUnit = layout.unit;
    in.restRect = layout.screen;
    in.crop = Rect01{0, 0, 1, 1};
    in.cropWidth = 1920;
    in.screenContent = layout.screen;
    in.videoSize = {1920, 1080};
    return in;
}

}  // namespace tavrin::testing
