#pragma once

#include <array>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

struct GlowColor {
    double red = 0;
    double green = 0;
    double blue = 0;

    // a + (b − a) × t for each component.
    static GlowColor mix(const GlowColor& a, const GlowColor& b, double t);

    bool operator==(const GlowColor&) const = default;
};

// One radial light of the glow: its colour at `opacity` in the centre, fading to nothing at `radius`.
struct GlowBlob {
    Point center;       // unit coordinates of the view, y down
    double radius = 0;  // fraction of the view's width
    GlowColor color;
    double opacity = 0;

    bool operator==(const GlowBlob&) const = default;
};

struct ExportLensOval {
    Point center;  // unit coordinates, y down
    Size radii;    // fractions of the view's width and height

    bool operator==(const ExportLensOval&) const = default;
};

// The export screen's glow while an export runs and the sweep that plays when it ends. `sweep` runs from 0 (glow at
// rest) to 1 (sweep finished); time is in seconds from any origin.
struct ExportGlow {
    static constexpr double loopPeriod = 10;
    static constexpr double sweepDuration = 1.2;
    static constexpr std::array<GlowColor, 4> sweepColors = {
        GlowColor{0.93, 0.35, 0.85}, GlowColor{0.62, 0.42, 1.0}, GlowColor{0.36, 0.56, 1.0}, GlowColor{0.36, 0.86, 1.0}};
    static constexpr double lensSharpRadius = 0.6;
    static constexpr double lensEdgeLow = 0.92;
    static constexpr double lensEdgeHigh = 1.06;
    static constexpr double lensRimBlur = 20;  // points

    // Five blobs; blob i rests in warm[i mod count] (the first sweep colour when `warm` is empty).
    static std::array<GlowBlob, 5> blobs(double time, double sweep, const std::vector<GlowColor>& warm);

    static double contentOpacity(double sweep);
    static double glassOpacity(double sweep);
    // Through the lens the glass stays until 0.95 and clears in the last twentieth.
    static double glassOpacity(double sweep, bool throughLens);

    static ExportLensOval lens(double sweep);
    static double lensMagnification(double sweep);
    static double lensSoftness(double sweep);
    // 0 in the oval's centre, 1 on its rim.
    static double lensDistance(Point p, const ExportLensOval& oval);

    // x² × (3 − 2x) of x clamped to 0...1.
    static double smoothstep(double x);
};

}  // namespace tavrin
