#include "TavrinCore/Screenshot/DrawSmoother.h"

#include <cmath>

namespace tavrin {

void DrawSmoother::add(Point point, bool shiftLocked) {
    Point p = point;
    if (!shiftLocked) {
        lockedHorizontal.reset();
    } else if (points.size() > 2) {
        if (!lockedHorizontal) {
            const Point first = points.front();
            lockedHorizontal = std::abs(p.x - first.x) >= std::abs(p.y - first.y);
        }
        if (*lockedHorizontal) {
            p.y = points.back().y;
        } else {
            p.x = points.back().x;
        }
    }
    if (smoothing && !points.empty()) {
        const Point last = points.back();
        if (std::abs(p.x - last.x) <= minimumMove && std::abs(p.y - last.y) <= minimumMove) {
            return;
        }
    }
    points.push_back(p);
}

QPainterPath DrawSmoother::path() const {
    QPainterPath result;
    if (points.empty()) {
        return result;
    }
    result.moveTo(points[0].x, points[0].y);
    if (points.size() == 1) {
        result.lineTo(points[0].x, points[0].y);
        return result;
    }
    if (!smoothing) {
        for (std::size_t i = 1; i < points.size(); ++i) {
            result.lineTo(points[i].x, points[i].y);
        }
        return result;
    }
    std::vector<Point> buffer{points[0]};
    for (std::size_t i = 1; i < points.size(); ++i) {
        buffer.push_back(points[i]);
        if (buffer.size() == 5) {
            const Point m{(buffer[2].x + buffer[4].x) / 2, (buffer[2].y + buffer[4].y) / 2};
            result.cubicTo(buffer[1].x, buffer[1].y, buffer[2].x, buffer[2].y, m.x, m.y);
            buffer = {m, buffer[4]};
        }
    }
    for (std::size_t i = 1; i < buffer.size(); ++i) {
        result.lineTo(buffer[i].x, buffer[i].y);
    }
    return result;
}

}  // namespace tavrin
