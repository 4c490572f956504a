#pragma once

#include <string>

#include "TavrinCore/Capture/InputAccess.h"

namespace tavrin {

// The looks of the recording bar's controls that follow from their state.
namespace RecordingBarRules {

// The fill behind a bar button: 0.48 pressed, else 0.38 hovered, else 0.12 active, else none.
double buttonFill(bool pressed, bool hovered, bool active);
// The start-recording button's brightness change: darker pressed, brighter hovered.
double recordButtonBrightness(bool pressed, bool hovered);

// The symbol an input control shows: the off symbol only while off.
const std::string& inputSymbol(InputAccess access, const std::string& symbol, const std::string& offSymbol);
// The hover tip (and accessibility hint) of an input control of the kind ("Microphone", "Camera").
std::string inputTip(InputAccess access, const std::string& kind);
std::string inputAccessibilityValue(InputAccess access);
// Primary foreground while ready or asking for access; secondary when off or denied.
bool inputIsPrimary(InputAccess access);
// The level meter's fill width: the width times the level, never narrower than 3 points.
double meterWidth(double available, double level);

}  // namespace RecordingBarRules

}  // namespace tavrin
