#include "TavrinCore/Render/Analyses/FaceTrackPath.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

constexpr int faceAnchorRun = 5;
constexpr double faceAnchorWindowMs = 1000;
constexpr double faceDeadZoneX = 0.04;
constexpr double faceDeadZoneY = 0.07;
constexpr double faceSettleMs = 600;

double faceMedianOf(std::vector<double>& values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Point faceMedianPoint(const std::vector<Point>& points) {
    std::vector<double> xs;
    std::vector<double> ys;
    xs.reserve(points.size());
    ys.reserve(points.size());
    for (const Point& p : points) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    return {faceMedianOf(xs), faceMedianOf(ys)};
}

}  // namespace

Point FaceTrackPath::evaluate(const Point& initial, const std::vector<Glide>& glides, double ms) {
    for (auto glide = glides.rbegin(); glide != glides.rend(); ++glide) {
        if (glide->startMs > ms) {
            continue;
        }
        const double u = (ms - glide->startMs) / glideMs;
        if (u >= 1) {
            return glide->to;
        }
        const double s = u * u * (3 - 2 * u);
        return {glide->from.x + s * (glide->to.x - glide->from.x), glide->from.y + s * (glide->to.y - glide->from.y)};
    }
    return initial;
}

std::optional<FaceTrackPath> FaceTrackPath::make(std::vector<FaceSample> samples) {
    std::stable_sort(samples.begin(), samples.end(),
                     [](const FaceSample& a, const FaceSample& b) { return a.ms < b.ms; });

    std::optional<double> anchor;
    int run = 0;
    for (std::size_t i = 0; i < samples.size() && !anchor; ++i) {
        run = samples[i].center ? run + 1 : 0;
        if (run >= faceAnchorRun) {
            anchor = samples[i + 1 - faceAnchorRun].ms;
        }
    }
    if (!anchor) {
        return std::nullopt;
    }

    std::vector<Point> window;
    for (const FaceSample& sample : samples) {
        if (sample.center && sample.ms >= *anchor && sample.ms <= *anchor + faceAnchorWindowMs) {
            window.push_back(*sample.center);
        }
    }
    FaceTrackPath path;
    path.initial = faceMedianPoint(window);

    Point target = path.initial;
    std::vector<Point> candidates;
    double runStart = 0;
    for (const FaceSample& sample : samples) {
        if (sample.ms < *anchor) {
            continue;
        }
        if (!sample.center) {
            candidates.clear();
            continue;
        }
        const Point c = *sample.center;
        if (std::abs(c.x - target.x) <= faceDeadZoneX && std::abs(c.y - target.y) <= faceDeadZoneY) {
            candidates.clear();
            continue;
        }
        if (candidates.empty()) {
            runStart = sample.ms;
        }
        candidates.push_back(c);
        if (sample.ms - runStart >= faceSettleMs) {
            const Point next = faceMedianPoint(candidates);
            const Point from = evaluate(path.initial, path.glides, runStart);
            path.glides.push_back({runStart, from, next});
            target = next;
            candidates.clear();
        }
    }
    return path;
}

namespace FaceFraming {

Point focus(const FaceTrackPath& path, double cameraMs, bool mirrored) {
    const Point p = path.centerAtMs(cameraMs);
    return mirrored ? Point{1 - p.x, p.y} : p;
}

Rect footageRect(Size footage, const Rect& rect, Point focus01, double zoom) {
    const double fw = footage.width;
    const double fh = footage.height;
    if (!(fw > 0) || !(fh > 0)) {
        return rect;
    }
    const double scale = std::max(rect.width() / fw, rect.height() / fh) * zoom;
    const double width = fw * scale;
    const double height = fh * scale;
    double x = rect.midX() - focus01.x * width;
    x = std::min(rect.minX(), std::max(x, rect.maxX() - width));
    double y = rect.midY() - (1 - focus01.y) * height;
    y = std::min(rect.minY(), std::max(y, rect.maxY() - height));
    return {x, y, width, height};
}

}  // namespace FaceFraming

}  // namespace tavrin
