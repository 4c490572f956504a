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

// The refusal sentence for a combination that presses the same keys as an entry of either list; absent when the
// combination is allowed.
std::optional<std::string> refusal(const KeyCombo& combo, std::string_view written, std::string_view appName);

}  // namespace SystemShortcuts

}  // namespace tavrin
