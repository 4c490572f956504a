#pragma once

#include <optional>

#include <QPainterPath>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The geometry of the radial tool fan: petals along an arc around an anchor. Angles are radians, 0 pointing right
// and growing counter-clockwise on the screen; points are in a view space whose y axis points down.
struct ToolWheelGeometry {
    static constexpr double innerRadius = 48.64;
    static constexpr double outerRadius = 119.52;
    static constexpr double gapWidth = 4;
    static constexpr double backdropInnerRadius = 42.24;
    static constexpr double backdropOuterRadius = 125.92;
    // Leaves beside the outermost petals the same margin the backdrop radii leave inside and outside them.
    static constexpr double fanBackdropSideMargin = backdropOuterRadius - outerRadius - 2;
    static constexpr double labelRadius = (innerRadius + outerRadius) / 2;

    // Petals run from `start` over `span`, clockwise on the screen.
    struct Arc {
        double start = 0;
        double span = 0;

        bool isFullCircle() const;
        double middle() const { return start - span / 2; }

        static Arc top();    // from the left over the top to the right
        static Arc right();  // from the top over the right side to the bottom
        // The first of three petals points left; for any other count the first petal points up.
        static Arc full(int count);

        bool operator==(const Arc&) const = default;
    };

    struct Petal {
        double centerAngle = 0;
        double sectorAngle = 0;  // before the gap is taken off
        double gapWidth = 0;     // a negative gap widens the shape
        double innerRadius = 0;
        double outerRadius = 0;

        bool operator==(const Petal&) const = default;
    };

    static double centerAngle(int index, int count, const Arc& arc);
    static Petal petal(int index, int count, const Arc& arc);
    static Point labelPosition(int index, int count, const Arc& arc, Point center);
    static Point point(Point center, double radius, double angle);
    // How far clockwise from the arc's start the point lies, in [0, 2π).
    static double angleAlongArc(Point p, Point center, const Arc& arc);
    // The petal under a point of the ring; gaps belong to the petal whose sector holds them.
    static std::optional<int> petalIndex(Point p, Point center, int count, const Arc& arc);

    // A petal with an even gap to its neighbours and rounded corners.
    static QPainterPath path(const Petal& petal, Point center);
    // A ring sector, a pie slice without inner radius, or a full ring whose hole stays open under non-zero filling.
    static QPainterPath ringPath(Point center, double innerRadius, double outerRadius, const Arc& arc);
    // One petal over the whole arc reaching fanBackdropSideMargin past its end rays.
    static QPainterPath fanBackdropPath(Point center, double innerRadius, double outerRadius, const Arc& arc);
};

}  // namespace tavrin
