#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/AI/KeyCombo.h"

namespace tavrin {

// Key combinations a tutorial script may not press: those that open a system feature outside the taught app and
// those that hide it.
namespace SystemShortcuts {

const std::vector<std::string>& system();
const std::vector<std::string>& hiding();
// The Linux desktop's own keys, in the same vocabulary (cmd is the Ctrl key, ctrl the Super key): the window
// switcher, the run dialog, the terminal, the session's Ctrl+Alt+Delete and Ctrl+Alt+Backspace, the workspace
// switch; and closing a window with Alt+F4, which hides the app. Every combination that holds the Super key is a
// desktop key as well.
const std::vector<std::string>& desktop();
const std::vector<std::string>& desktopHiding();

// The refusal sentence for a combination that presses the same keys as an entry of either list; absent when the
// combination is allowed.
std::optional<std::string> refusal(const KeyCombo& combo, std::string_view written, std::string_view appName);

}  // namespace SystemShortcuts

}  // namespace tavrin
