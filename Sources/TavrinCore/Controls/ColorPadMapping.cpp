#include "TavrinCore/Controls/ColorPadMapping.h"

#include <algorithm>
#include <cmath>

namespace tavrin::ColorPadMapping {

namespace {

double clampFinite(double v, double hi) {
    return std::isnan(v) ? 0 : std::clamp(v, 0.0, hi);
}

}  // namespace

Point hueThumbCenter(double hue, double width, double height) {
    return {(width - height) * hue + height / 2, height / 2};
}

double hueAt(double x, double width, double height) {
    return clampFinite((x - height / 2) / std::max(width - height, 1.0), 0.9999);
}

Point padThumbCenter(const HSBColor& color, Size size) {
    return {size.width * color.saturation, size.height * (1 - color.brightness)};
}

HSBColor padColorAt(Point p, Size size, const HSBColor& color) {
    const double w = size.width > 1 ? size.width : 1;
    const double h = size.height > 1 ? size.height : 1;
    return {color.hue, clampFinite(p.x / w, 1), clampFinite(1 - p.y / h, 1)};
}

}  // namespace tavrin::ColorPadMapping
