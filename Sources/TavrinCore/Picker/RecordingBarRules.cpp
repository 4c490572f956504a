#include "TavrinCore/Picker/RecordingBarRules.h"

#include <algorithm>
#include <cctype>

namespace tavrin::RecordingBarRules {

double buttonFill(bool pressed, bool hovered, bool active) {
    if (pressed) {
        return 0.48;
    }
    if (hovered) {
        return 0.38;
    }
    return active ? 0.12 : 0;
}

double recordButtonBrightness(bool pressed, bool hovered) {
    if (pressed) {
        return -0.08;
    }
    return hovered ? 0.06 : 0;
}

const std::string& inputSymbol(InputAccess access, const std::string& symbol, const std::string& offSymbol) {
    return access == InputAccess::off ? offSymbol : symbol;
}

std::string inputTip(InputAccess access, const std::string& kind) {
    switch (access) {
        case InputAccess::off:
        case InputAccess::ready:
            return kind;
        case InputAccess::needsAccess: {
            std::string lower = kind;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return "Allow " + lower + " access";
        }
        case InputAccess::denied:
            return kind + " access is off. Recordings go ahead without it.";
    }
    return kind;
}

std::string inputAccessibilityValue(InputAccess access) {
    switch (access) {
        case InputAccess::off:
            return "Off";
        case InputAccess::ready:
            return "On";
        case InputAccess::needsAccess:
            return "Needs access";
        case InputAccess::denied:
            return "Access is off in System Settings";
    }
    return "Off";
}

bool inputIsPrimary(InputAccess access) {
    return access == InputAccess::ready || access == InputAccess::needsAccess;
}

double meterWidth(double available, double level) {
    return std::max(3.0, available * std::clamp(level, 0.0, 1.0));
}

}  // namespace tavrin::RecordingBarRules
