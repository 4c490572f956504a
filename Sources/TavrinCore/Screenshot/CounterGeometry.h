#pragma once

#include <cstdint>
#include <string>

#include <QFont>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Screenshot/CounterStyle.h"
#include "TavrinCore/Screenshot/ShotColor.h"

namespace tavrin {

// Labels, size, font and text colour of counter badges.
namespace CounterGeometry {

// "0" for numbers below 1; otherwise decimal, roman numerals, or letters A…Z, AA… (bijective base 26).
std::string label(std::int64_t number, CounterStyle style);
double diameter(double thickness);
double fontSize(double diameter);
QFont font(double diameter);
// The badge around the centre: a circle of the diameter, wider for a label of two or more characters.
Rect badgeRect(Point center, const std::string& label, double thickness);
// White on colours that contrast with white by more than 1.6, else black.
ShotColor textColor(const ShotColor& badge);
// The thickness whose badge diameter is the factor times the current one.
double thicknessAfterScaling(double thickness, double factor);

}  // namespace CounterGeometry

}  // namespace tavrin
