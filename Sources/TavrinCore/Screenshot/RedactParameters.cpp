#include "TavrinCore/Screenshot/RedactParameters.h"

#include <algorithm>
#include <cmath>

namespace tavrin::RedactParameters {

double blurV(double intensity) {
    if (intensity < 3) {
        return 3;
    }
    const double j = intensity > 20 ? 2 * intensity - 20 : intensity;
    return 2 * std::round(std::min(j, 40.0) / 2);
}

double pixelateScale(double intensity, double retina) { return retina * (intensity <= 3 ? 3 : std::min(intensity, 30.0)); }

double smoothRadius(double intensity, double retina) { return std::round(retina * (blurV(intensity) / 2 + 2)); }

double secureHexScale(double intensity, double retina) { return std::round(retina * (blurV(intensity) + 4) / 1.5); }

double secureBlurRadius(double intensity, double retina) { return std::round(retina * (blurV(intensity) / 1.5 + 3)); }

}  // namespace tavrin::RedactParameters
