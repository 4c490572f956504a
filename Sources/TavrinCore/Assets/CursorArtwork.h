#pragma once

#include <QImage>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// A drawable cursor picture. Small artwork is rendered larger than its natural size for sharpness, so place and
// size it through the fractional fields, never through the picture's own size.
struct CursorArtwork {
    QImage image;          // premultiplied RGBA, shadow included
    Size pixelSize;        // the natural size: SVG user units or PNG pixels
    Point hotspot01;       // from the top-left corner, fractions of the natural size
    Rect visibleRect01;    // visibleRect divided by the natural size
    Rect visibleRect;      // the solid body in natural pixels, faint shadow pixels outside it

    bool operator==(const CursorArtwork&) const = default;
};

}  // namespace tavrin
