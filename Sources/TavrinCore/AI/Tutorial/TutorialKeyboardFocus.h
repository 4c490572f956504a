#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// Whether typing would land in the taught app.
namespace TutorialKeyboardFocus {

// The owner of the keyboard focus is the first known of the focused element's, the focused app's and the
// frontmost app's process. Absent when it is the taught app's; otherwise the refusal, also when none is known.
std::optional<std::string> refusal(std::optional<std::int32_t> focusedElementPID,
                                   std::optional<std::int32_t> focusedAppPID, std::optional<std::int32_t> frontmostPID,
                                   std::int32_t taughtPID, std::string_view appName, std::string_view verb);

}  // namespace TutorialKeyboardFocus

namespace TutorialSecureInput {

inline constexpr std::string_view startNote =
    "A password field has secure input on, so Tavrin can't read Esc now; moving the mouse stops the session.";

}  // namespace TutorialSecureInput

}  // namespace tavrin
