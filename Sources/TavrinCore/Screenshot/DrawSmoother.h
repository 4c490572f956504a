#pragma once

#include <optional>
#include <vector>

#include <QPainterPath>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// Collects the pointer positions of a freehand drag and smooths them into the centre line of the stroke.
struct DrawSmoother {
    bool smoothing = true;
    std::vector<Point> points;
    // The axis chosen while Shift is held: true horizontal, false vertical.
    std::optional<bool> lockedHorizontal;

    static constexpr double minimumMove = 5;

    explicit DrawSmoother(bool smooth) : smoothing(smooth) {}

    void add(Point point, bool shiftLocked);
    QPainterPath path() const;
};

}  // namespace tavrin
