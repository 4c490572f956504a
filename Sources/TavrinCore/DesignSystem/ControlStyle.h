#pragma once

#include <QColor>

#include "TavrinCore/DesignSystem/SystemColors.h"
#include "TavrinCore/DesignSystem/Theme.h"

namespace tavrin {

// What a control shows depends on these three.
struct ControlState {
    bool pressed = false;
    bool hovered = false;
    bool enabled = true;
    bool operator==(const ControlState&) const = default;
};

// The metrics of a drawn button: padding, shape and the feedback of pressing and disabling (points).
struct ButtonMetrics {
    double horizontalPadding = 0;
    double verticalPadding = 0;
    double cornerRadius = 0;
    bool capsule = false;  // corner radius half the height
    double disabledOpacity = 1;
    double pressedScale = 0.97;
    bool singleLine = true;
    bool operator==(const ButtonMetrics&) const = default;
};

// The look rules of the kit's chips, glass action buttons, option chips, segments and tiles.
namespace ControlStyle {

enum class ChipSize { regular, small };
enum class GlassActionSize { regular, compact };

ButtonMetrics chip(ChipSize size);
ButtonMetrics glassAction(GlassActionSize size);

// The fill level of a control that is neither prominent nor selected: the strongest while pressed, the second
// while hovered and enabled, the third otherwise.
ColorLevel restingFill(ControlState state);
// A prominent chip's accent opacity: 0.8 pressed, 0.92 hovered and enabled, 1 otherwise.
double prominentOpacity(ControlState state);
QColor chipFill(ControlState state, bool prominent, Appearance appearance);
// White when prominent or dark, black otherwise.
QColor chipText(bool prominent, Appearance appearance);

// The inverted ink of a selected option: black in the light appearance, white in the dark one.
QColor invertedFill(Appearance appearance);
// The label over invertedFill: white in the light appearance, black in the dark one.
QColor invertedLabel(Appearance appearance);
// An option chip's fill: the inverted fill (80 % while pressed) when selected, the resting fill otherwise.
QColor optionFill(ControlState state, bool selected, Appearance appearance);
QColor optionForeground(bool selected, Appearance appearance);
// A segment's label: inverted when selected, primary when hovered, secondary otherwise.
QColor segmentLabel(bool selected, bool hovered, Appearance appearance);
// A tile's selection layer: white in the dark appearance, grey 0.24 in the light one; 85 % while pressed.
QColor tileSelection(bool pressed, Appearance appearance);
QColor tileLabel(bool selected, Appearance appearance);

}  // namespace ControlStyle

}  // namespace tavrin
