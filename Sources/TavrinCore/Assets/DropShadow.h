#pragma once

#include <QImage>

#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The drop shadow an SVG cursor carries as a filter (hardened alpha, offset, blur, optional knock-out, tint),
// read from the SVG text and drawn again on a rendered picture at any scale. Only filters of that shape are
// recognised; any other SVG has no shadow.
struct DropShadow {
    struct Color {
        double r = 0, g = 0, b = 0, a = 1;
        bool operator==(const Color&) const = default;
    };

    double dx = 0;
    double dy = 0;
    double stdDeviation = 0;  // the blur's standard deviation
    bool knockout = false;
    Color color;
    Rect region{0, 0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    std::string unfilteredSVG;  // the SVG with every filter reference removed

    static std::optional<DropShadow> parse(std::string_view svg);
    // The picture (rendered from unfilteredSVG at `scale` pixels per SVG unit) with the shadow behind it, the
    // same size; what falls outside the picture or the filter region is cut off.
    std::optional<QImage> apply(const QImage& image, double scale) const;

    // The first opening tag of an element, and a numeric attribute of a tag.
    static std::optional<std::string> tag(std::string_view name, std::string_view text);
    static std::optional<double> attr(std::string_view name, std::string_view tag);
};

}  // namespace tavrin
