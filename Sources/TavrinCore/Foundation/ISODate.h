#pragma once

#include <chrono>
#include <string>

namespace tavrin {

// Dates as project files store them: ISO 8601 internet date-times in UTC with milliseconds and the suffix Z.
namespace ISODate {

// For example 2024-05-01T09:30:12.345Z; the milliseconds are truncated, not rounded.
std::string withFractional(std::chrono::system_clock::time_point time);

inline std::string now() { return withFractional(std::chrono::system_clock::now()); }

}  // namespace ISODate

}  // namespace tavrin
