#pragma once

#include <QPointF>

#include "TavrinCore/Foundation/HSBColor.h"

class QPainter;

namespace tavrin {

// The round marker of the current colour on the hue bar and the pad: the colour, a white ring 2.5 wide inside
// its edge, and a soft shadow below.
namespace ColorThumb {

void paint(QPainter& painter, const HSBColor& color, QPointF centre, double diameter = 16);

}  // namespace ColorThumb

}  // namespace tavrin
