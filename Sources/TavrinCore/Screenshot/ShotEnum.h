#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// The integer-coded style choices of the screenshot model. Each enumeration specialises ShotEnumTraits with
// its cases in menu order; the default reading of a raw value accepts exactly the integers of those cases.
template <class E>
struct ShotEnumTraits;

template <class E>
concept ShotEnum = requires { ShotEnumTraits<E>::allCases; };

template <ShotEnum E>
constexpr std::int64_t rawValue(E value) {
    return static_cast<std::int64_t>(value);
}

template <ShotEnum E>
constexpr std::optional<E> fromRawValue(std::int64_t raw) {
    if constexpr (requires { ShotEnumTraits<E>::fromRaw(raw); }) {
        return ShotEnumTraits<E>::fromRaw(raw);
    } else {
        for (const E value : ShotEnumTraits<E>::allCases) {
            if (rawValue(value) == raw) {
                return value;
            }
        }
        return std::nullopt;
    }
}

template <ShotEnum E>
constexpr const auto& allCases() {
    return ShotEnumTraits<E>::allCases;
}

// Written as the bare raw integer; a value that is not an integer naming a case is a data error.
template <ShotEnum E>
struct JSONCoding<E> {
    static E decode(const JSONDecoder& decoder) {
        const auto raw = JSONCoding<std::int64_t>::decode(decoder);
        if (const auto value = fromRawValue<E>(raw)) {
            return *value;
        }
        decoder.dataCorrupted("Cannot initialize " + std::string(ShotEnumTraits<E>::name) +
                              " from invalid Int value " + std::to_string(raw));
    }
    static JSONTree encode(E value) { return JSONTree(rawValue(value)); }
};

}  // namespace tavrin
