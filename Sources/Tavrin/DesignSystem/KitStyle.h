#pragma once

#include <QFont>

#include <optional>

#include "TavrinCore/DesignSystem/Theme.h"

class QApplication;
class QWidget;

namespace tavrin {

// The kit's ground rules: the base style and palette, the appearance in force, the text styles and the
// desktop's reduce-motion wish.
namespace KitStyle {

// Fusion as the base style, the palette of the appearance, the brand fonts registered. Call once at start.
void install(QApplication& application, Appearance appearance);
// The appearance of the application's palette: dark when its window colour is dark.
Appearance appearance();

enum class TextStyle { body, headline, callout, subheadline, caption, title3 };
// The system UI font in the text style's size and weight.
QFont font(TextStyle style);

// True when motion that is only decoration should be dropped: the override when one is set, else the desktop's
// GTK setting, read once.
bool reduceMotion();
void setReduceMotionOverride(std::optional<bool> reduce);

}  // namespace KitStyle

}  // namespace tavrin
