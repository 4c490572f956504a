#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace tavrin {

// The target picker's shared colours and its labels' shadow.
namespace PickerStyle {

QColor highlightFill();  // the accent at opacity 0.25
QColor outlineFill();    // the accent at opacity 0.08
QColor highlightBorder();
QColor dimming();  // black at opacity 0.4

QFont systemFont(double pointSize, QFont::Weight weight);
// Text with the picker's shadow: black at 0.35, one point down.
void drawShadowedText(QPainter& painter, const QRectF& box, int flags, const QString& text, const QColor& color);

}  // namespace PickerStyle

}  // namespace tavrin
