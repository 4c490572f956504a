#pragma once

#include <cstdint>
#include <optional>

#include <QImage>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The pixels of an image region for the edge measurements: the crop (points, origin at the image's bottom-left)
// times the scale, made integral and clipped to the image, as 8-bit premultiplied RGBA with row 0 the region's
// top row. Absent unless the region is more than 2 pixels wide and high.
struct EdgePixels {
    QImage pixels;

    static std::optional<EdgePixels> read(const QImage& image, const Rect& crop, double scale);

    int width() const { return pixels.width(); }
    int height() const { return pixels.height(); }
    const std::uint8_t* at(int x, int y) const { return pixels.constScanLine(y) + 4 * static_cast<std::ptrdiff_t>(x); }
};

}  // namespace tavrin
