#pragma once

#include <optional>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Model/StylesConfig.h"

namespace tavrin {

// A drop shadow in output units.
struct ResolvedShadow {
    Point offset;       // displacement (dx, dy)
    double sigma = 0.5;  // Gaussian blur, never below 0.5
    double alpha = 0;    // opacity 0...1
    double spread = 0;   // growth of the shape before blurring

    bool operator==(const ResolvedShadow&) const = default;
};

// How a renderer turns the user's shadow settings into a drop shadow: multipliers of the configured blur,
// intensity and distance, and a spread in configuration units.
struct ShadowModel {
    double blur = 1;
    double alpha = 1;
    double directionalOffset = 1;
    double ambientOffset = 1;
    double spread = 0;

    bool operator==(const ShadowModel&) const = default;
};

namespace ShadowGeometry {

// The factor from a sigma to the blur value of a 2-D drawing context's shadow.
inline constexpr double cgBlurPerSigma = 2;

// The shadow of the settings under the model, with unit output units per configuration unit; none when the
// intensity is not above 0. The offset points along (cos angle, −sin angle).
std::optional<ResolvedShadow> resolve(const ShadowConfig& config, const ShadowModel& model, double unit);

}  // namespace ShadowGeometry

}  // namespace tavrin
