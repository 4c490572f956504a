#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// Developer overrides, switched off in every build that ships: no switch has a value and none is on.
struct DeveloperSwitch {
    static constexpr bool isShipping = true;
    static std::optional<std::string> value(std::string_view) { return std::nullopt; }
    static bool isOn(std::string_view) { return false; }
};

}  // namespace tavrin
