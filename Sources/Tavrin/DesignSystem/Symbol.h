#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>

#include <string_view>

class QPainter;

namespace tavrin {

// The kit's symbol images, drawn as vector strokes in the current colour and named as the views name them
// ("chevron.right", "checkmark", "gearshape"...). A name the kit does not draw shows nothing.
namespace Symbol {

bool exists(std::string_view name);
// The side of a symbol set in the font (its pixel size).
double side(const QFont& font);
// Draws the symbol centred in the box; weight scales the stroke (1 regular, 1.3 semibold).
void paint(QPainter& painter, std::string_view name, const QRectF& box, const QColor& color, double weight = 1);

}  // namespace Symbol

}  // namespace tavrin
