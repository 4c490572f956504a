#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace tavrin {

// One value of an analytics event: a whole number, a truth value or a text.
using AnalyticsValue = std::variant<std::int64_t, bool, std::string>;

// The properties of an analytics event, keyed by snake_case names.
using AnalyticsProperties = std::map<std::string, AnalyticsValue, std::less<>>;

}  // namespace tavrin
