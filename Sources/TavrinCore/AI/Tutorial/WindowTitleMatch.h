#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "TavrinCore/AI/AITutorialArgs.h"
#include "TavrinCore/AI/MCP/JSONValue.h"

namespace tavrin {

// The "window_title" argument of the screen and screenshot tools, and the window among the app's that it names.
namespace WindowTitleMatch {

// The title asked for, unchanged; absent when not given. Throws AITutorialArgs::Invalid for a value that isn't a
// non-blank text.
std::optional<std::string> argument(const JSONValue& arguments);

// The index of the window the title names: the one exact match, else the one match after trimming and
// lower-casing; otherwise the refusal.
std::variant<std::size_t, AITutorialArgs::Invalid> pick(const std::string& wanted, const std::vector<std::string>& titles,
                                                        const std::string& appName);

}  // namespace WindowTitleMatch

}  // namespace tavrin
