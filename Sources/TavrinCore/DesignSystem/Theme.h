#pragma once

#include <QColor>

namespace tavrin {

// The two looks of the kit. Dynamic colours resolve for the appearance in force when they are drawn.
enum class Appearance { light, dark };

// The application's palette: 23 colours shared by every window.
namespace Theme {

QColor accent();
QColor accentLight();  // accent mixed with white at 0.18
QColor accentDeep();   // accent with saturation × 1.185 and brightness × 0.912
QColor canvas();
QColor annotateCanvas(Appearance appearance);  // the text background at opacity 0.4
QColor windowSurface(Appearance appearance);
QColor tipBackground(Appearance appearance);    // #2C2C2E in the dark appearance, otherwise white
QColor raisedSelection(Appearance appearance);  // #76767C in the dark appearance, otherwise white
QColor clip();
QColor clipBottom();
QColor clipRing();
QColor clipShade();
QColor zoom();
QColor zoomBorder();
QColor zoomShade();
QColor layout();
QColor layoutBottom();
QColor layoutRing();
QColor layoutShade();
QColor mask();
QColor maskBottom();
QColor maskRing();
QColor maskShade();

// The colour converted to sRGB with its HSB saturation and brightness multiplied by the factors and clamped to
// 0...1, hue and opacity kept; an invalid colour comes back unchanged.
QColor adjusted(const QColor& color, double saturation, double brightness);

}  // namespace Theme

}  // namespace tavrin
