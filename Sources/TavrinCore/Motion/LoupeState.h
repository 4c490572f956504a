#pragma once

#include <array>
#include <span>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The magnifying lens of one frame.
struct LoupeState {
    static constexpr std::size_t springValueCount = 11;

    Point center{0.5, 0.5};  // 0...1 of the recording
    double radius = 0;       // a fraction of the recording video's width
    double zoom = 1;
    double bevelRatio = 0;           // 0 without glass optics
    double chromaticAberration = 0;  // 0 without glass optics
    double shadowAlpha = 0;
    double presence = 0;   // 0 hidden … 1 fully shown
    Point lightSource;     // in units of the screen rectangle
    double lightHeight = 0;  // in screen widths

    // Center (0.5, 0.5), radius 0, zoom 1, everything else 0.
    static const LoupeState inactive;

    // From the first 11 of at least 11 values, in the order of springValues().
    static LoupeState fromSpringValues(std::span<const double> values);

    // center x, center y, radius, zoom, bevelRatio, chromaticAberration, shadowAlpha, presence, light source x,
    // light source y, lightHeight.
    std::array<double, springValueCount> springValues() const;

    bool isVisible() const { return presence > 0.001 && radius > 0; }

    bool operator==(const LoupeState&) const = default;
};

inline constexpr LoupeState LoupeState::inactive{};

// The look of the lens.
struct LoupeLook {
    static constexpr double shadowAlpha = 0.35;  // the shadow opacity of a shown lens
    static constexpr double shadowSize = 0.9;
    static constexpr double lightSize = 0.1;
};

}  // namespace tavrin
