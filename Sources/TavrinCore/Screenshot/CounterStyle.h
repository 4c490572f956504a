#pragma once

#include "TavrinCore/Screenshot/ShotEnum.h"

namespace tavrin {

// How a counter badge writes its number.
enum class CounterStyle : std::int64_t { decimal = 0, roman = 1, upperLetters = 2, lowerLetters = 3 };

template <>
struct ShotEnumTraits<CounterStyle> {
    static constexpr std::string_view name = "CounterStyle";
    static constexpr std::array allCases{CounterStyle::decimal, CounterStyle::roman, CounterStyle::upperLetters,
                                         CounterStyle::lowerLetters};
};

}  // namespace tavrin
