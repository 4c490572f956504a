#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// The recently used colours, stored as one text under "recentColors": lower-case hex texts joined by commas,
// most recent first, at most eight.
namespace RecentColors {

inline constexpr const char* settingsKey = "recentColors";
inline constexpr int capacity = 8;

// The entries as stored, empty pieces dropped.
std::vector<std::string> list(std::string_view stored);
// The stored text with the colour (lower-cased) in front and its older copies removed.
std::string adding(std::string_view color, std::string_view stored);

}  // namespace RecentColors

}  // namespace tavrin
