#include "TavrinCore/Controls/ToolFanRules.h"

#include <cmath>

namespace tavrin::ToolFanRules {

Point fanCenter(const Rect& r, const ToolWheelGeometry::Arc& arc) {
    const double m = arc.middle();
    return {r.midX() + std::cos(m) * (r.width() / 2 - centerInset),
            r.midY() + std::sin(m) * (r.height() / 2 - centerInset)};
}

Size origin(const Rect& control, Point c) {
    return {control.midX() - c.x, c.y - control.midY()};
}

bool keepsOpen(Point p, const ToolWheelGeometry::Arc& arc) {
    const double d = std::hypot(p.x - center.x, p.y - center.y);
    if (d <= centerDiscRadius) {
        return true;
    }
    if (!(d <= keepOpenRadius)) {
        return false;
    }
    const double t = ToolWheelGeometry::angleAlongArc(p, center, arc);
    const double s = arcSlack / d;
    return t <= arc.span + s || t >= 2 * M_PI - s;
}

Sizes sizes(Phase phase) {
    switch (phase) {
        case Phase::expanded:
            return {4, 48.64, 119.52, 42.24, 125.92, 0};
        case Phase::closing:
            return {4, 29.184, 71.712, 25.344, 75.552, 0.4};
        case Phase::collapsed:
            break;
    }
    return {0, 0, 20, 0, 20, 1};
}

Point nameTagCenter(double a, Size tag) {
    const double d = nameTagDistance + std::abs(std::cos(a)) * tag.width / 2 + std::abs(std::sin(a)) * tag.height / 2;
    return ToolWheelGeometry::point(center, d, a);
}

bool OutsideClock::update(bool inside, double now) {
    if (inside) {
        since_.reset();
        return false;
    }
    if (!since_) {
        since_ = now;
        return false;
    }
    return now - *since_ >= outsideSeconds;
}

}  // namespace tavrin::ToolFanRules
