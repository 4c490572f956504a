#include "TavrinCore/Render/ExportEffects/ExportGlow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavrin {
namespace {

struct Rest {
    double x, y, r0, f1, f2, f3, phase, rimAngleDegrees;
};

constexpr std::array<Rest, 5> rests = {{
    {0.12, 0.95, 0.42, 1, 2, 1, 0.0, 150},
    {0.32, 0.92, 0.38, 2, 1, 2, 1.7, 120},
    {0.50, 0.98, 0.46, 1, 1, 3, 3.1, 90},
    {0.68, 0.90, 0.40, 2, 3, 1, 4.4, 60},
    {0.88, 0.96, 0.42, 1, 2, 2, 5.6, 30},
}};

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

// The start colour, then the four sweep colours.
GlowColor ramp(const GlowColor& start, double at) {
    const std::array<GlowColor, 5> stops = {start, ExportGlow::sweepColors[0], ExportGlow::sweepColors[1],
                                            ExportGlow::sweepColors[2], ExportGlow::sweepColors[3]};
    const double u = clamp01(at) * 4;
    const int k = std::min(3, static_cast<int>(u));
    return GlowColor::mix(stops[k], stops[k + 1], u - k);
}

double blobOpacity(double sweep) {
    if (sweep <= 0.85) {
        return 0.9;
    }
    if (sweep > 1) {
        return 0;
    }
    return (1 - sweep) / 0.15 * 0.9;
}

}  // namespace

GlowColor GlowColor::mix(const GlowColor& a, const GlowColor& b, double t) {
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t};
}

double ExportGlow::smoothstep(double x) {
    const double c = clamp01(x);
    return c * c * (3 - 2 * c);
}

std::array<GlowBlob, 5> ExportGlow::blobs(double time, double sweep, const std::vector<GlowColor>& warm) {
    const double s = clamp01(sweep);
    const double opacity = blobOpacity(sweep);
    const double gather = smoothstep(4 * s);
    const ExportLensOval oval = lens(sweep);
    const double omega = 2 * std::numbers::pi / loopPeriod;

    std::array<GlowBlob, 5> result;
    for (std::size_t i = 0; i < rests.size(); ++i) {
        const Rest& rest = rests[i];
        const Point drift{rest.x + 0.06 * std::sin(rest.f1 * omega * time + rest.phase),
                          rest.y + 0.03 * std::sin(rest.f2 * omega * time + 1.3 * rest.phase)};
        const double theta = rest.rimAngleDegrees * std::numbers::pi / 180;
        const Point rim{oval.center.x + oval.radii.width * std::cos(theta),
                        oval.center.y - oval.radii.height * std::sin(theta)};
        const Point center{drift.x + (rim.x - drift.x) * gather, drift.y + (rim.y - drift.y) * gather};
        const double w = clamp01((s - 0.08 * std::abs(static_cast<double>(i) - 2)) / 0.84);
        const double radius = rest.r0 * (1 + 0.1 * std::sin(rest.f3 * omega * time + 0.7 * rest.phase)) *
                              (1 + 0.6 * std::sin(std::numbers::pi * w));
        const GlowColor start = warm.empty() ? sweepColors[0] : warm[i % warm.size()];
        result[i] = {center, radius, ramp(start, smoothstep(w)), opacity};
    }
    return result;
}

double ExportGlow::contentOpacity(double sweep) { return 1 - smoothstep(clamp01(sweep / 0.4)); }

double ExportGlow::glassOpacity(double sweep) { return 1 - smoothstep(clamp01((sweep - 0.35) / 0.65)); }

double ExportGlow::glassOpacity(double sweep, bool throughLens) {
    if (!throughLens) {
        return glassOpacity(sweep);
    }
    return 1 - smoothstep(clamp01((sweep - 0.95) / (1 - 0.95)));
}

ExportLensOval ExportGlow::lens(double sweep) {
    const double s = clamp01(sweep);
    const double e = 0.1 + 0.9 * s;
    return {{0.5, 1.15 - 0.55 * s}, {0.9 * e, e}};
}

double ExportGlow::lensMagnification(double sweep) {
    const double s = clamp01(sweep);
    return 0.08 * (1 - 0.4 * s) * lensSoftness(sweep);
}

double ExportGlow::lensSoftness(double sweep) { return 1 - smoothstep(clamp01((sweep - 0.85) / (1 - 0.85))); }

double ExportGlow::lensDistance(Point p, const ExportLensOval& oval) {
    const double dx = (p.x - oval.center.x) / oval.radii.width;
    const double dy = (p.y - oval.center.y) / oval.radii.height;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace tavrin
