#pragma once

#include <QColor>
#include <QRectF>

#include <string_view>

class QPainter;

namespace tavrin {

// The recording bar's symbols: the kit's where it draws them, else the bar's own (camera, microphone, prompter,
// folder, close and badge symbols), drawn in a 20 × 20 box scaled into the given one.
namespace BarSymbols {

void paint(QPainter& painter, std::string_view name, const QRectF& box, const QColor& color, double weight = 1);
bool exists(std::string_view name);

}  // namespace BarSymbols

}  // namespace tavrin
