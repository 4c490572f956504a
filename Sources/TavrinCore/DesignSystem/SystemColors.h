#pragma once

#include <QColor>

#include "TavrinCore/DesignSystem/Theme.h"

namespace tavrin {

// Strength of a semantic label or fill colour, strongest first.
enum class ColorLevel { primary, secondary, tertiary, quaternary };

// The blur materials behind glass surfaces and side panels.
enum class Material { regular, ultraThin, sidebar };

// The kit's semantic colours by appearance: label and translucent fill levels, the window and text backgrounds,
// and the tint of the blur materials. Desktops offer no such levels, so the kit keeps its own.
namespace SystemColors {

QColor label(Appearance appearance, ColorLevel level);
QColor fill(Appearance appearance, ColorLevel level);
QColor windowBackground(Appearance appearance);
QColor textBackground(Appearance appearance);
QColor separator(Appearance appearance);
// The material's tint. Where nothing behind the window shows through (no compositor), the opaque form is the
// same tint laid over the window background.
QColor material(Appearance appearance, Material material, bool opaque);

}  // namespace SystemColors

}  // namespace tavrin
