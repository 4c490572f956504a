#pragma once

namespace tavrin {

// Block sizes and blur radii of the redaction renderer from the document's intensity i and the image's pixels
// per point (retina).
namespace RedactParameters {

// 3 below 3; above, even steps up to 40, twice as fast above 20.
double blurV(double intensity);
double pixelateScale(double intensity, double retina);
double smoothRadius(double intensity, double retina);
double secureHexScale(double intensity, double retina);
double secureBlurRadius(double intensity, double retina);

}  // namespace RedactParameters

}  // namespace tavrin
