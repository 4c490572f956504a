#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// Dates as project files store them: ISO 8601 internet date-times in UTC with milliseconds and the suffix Z.
namespace ISODate {

// A moment to the millisecond; unlike the system clock's time point it reaches every year from 1 to 9999.
using Milliseconds = std::chrono::sys_time<std::chrono::milliseconds>;

// For example 2024-05-01T09:30:12.345Z; the milliseconds are truncated, not rounded.
std::string withFractional(std::chrono::system_clock::time_point time);
std::string withFractional(Milliseconds time);

// For example 2024-05-01T09:30:12Z; the fraction of the second is dropped.
std::string wholeSeconds(Milliseconds time);

inline std::string now() { return withFractional(std::chrono::system_clock::now()); }

// Whether a date-time may carry a fraction of a second.
enum class Fraction { none, required, optional };

// Reads a date-time as withFractional writes it: full date, "T", full time and the zone "Z" or an offset such as
// +02:00 or +0200, with a fraction of the second of any length as `fraction` allows. Absent for any other text or
// a date that does not exist.
std::optional<Milliseconds> parse(std::string_view text, Fraction fraction = Fraction::optional);

// The first moment of the year 1 (proleptic Gregorian calendar, UTC): the date of a record that has none.
constexpr Milliseconds distantPast() {
    using namespace std::chrono;
    return Milliseconds(sys_days(year(1) / January / 1).time_since_epoch());
}

}  // namespace ISODate

}  // namespace tavrin
