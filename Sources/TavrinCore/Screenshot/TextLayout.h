#pragma once

#include <optional>
#include <string_view>

#include <QFont>
#include <QPainterPath>

#include "TavrinCore/Screenshot/ShotColor.h"
#include "TavrinCore/Screenshot/TextFrame.h"
#include "TavrinCore/Screenshot/TextStyle.h"

namespace tavrin {

// Fonts, measuring and layout of text objects, and the outline or boxes drawn behind them.
namespace TextLayout {

// 0.25 × the font size; used only by the box styles.
double boxPadding(double fontSize);
// The bold system font (monospaced for the mono styles) at max(1, size) document points.
QFont font(TextStyle style, double size);
// The width a text box needs so that no line of the text wraps.
double fittingWidth(std::string_view text, TextStyle style, double fontSize);
TextFrame layout(std::string_view text, TextStyle style, double fontSize, double width);
// The halo of the outlined style or the boxes of the box styles; none for the other styles.
std::optional<QPainterPath> stylePath(const TextFrame& frame, TextStyle style);
ShotColor styleColor(const ShotColor& text, TextStyle style);

}  // namespace TextLayout

}  // namespace tavrin
