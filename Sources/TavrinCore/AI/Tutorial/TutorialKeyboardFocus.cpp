#include "TavrinCore/AI/Tutorial/TutorialKeyboardFocus.h"

namespace tavrin::TutorialKeyboardFocus {

std::optional<std::string> refusal(std::optional<std::int32_t> focusedElementPID,
                                   std::optional<std::int32_t> focusedAppPID, std::optional<std::int32_t> frontmostPID,
                                   std::int32_t taughtPID, std::string_view appName, std::string_view verb) {
    const auto owner = focusedElementPID ? focusedElementPID : focusedAppPID ? focusedAppPID : frontmostPID;
    if (owner && *owner == taughtPID) {
        return std::nullopt;
    }
    return "Keyboard focus isn't in " + std::string(appName) + "; nothing was " + std::string(verb) + ".";
}

}  // namespace tavrin::TutorialKeyboardFocus
