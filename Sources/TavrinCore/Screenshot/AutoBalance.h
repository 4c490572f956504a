#pragma once

#include <optional>

#include <QImage>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Screenshot/ShotColor.h"
#include "TavrinCore/Screenshot/ShotInsets.h"

namespace tavrin {

// Finds plain-coloured margins that a capture leaves wider on one side than on the other, and the insets that
// would make opposite margins equal.
namespace AutoBalance {

struct Result {
    ShotInsets insets;
    std::optional<ShotColor> color;
    bool operator==(const Result&) const = default;
};

// The crop in points with the origin at the image's bottom-left; the scale in pixels per point.
Result measure(const QImage& image, const Rect& crop, double scale);
ShotInsets insets(const QImage& image, const Rect& crop, double scale);

}  // namespace AutoBalance

}  // namespace tavrin
