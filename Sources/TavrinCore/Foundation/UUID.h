#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// A 128-bit identifier written as 36 hexadecimal characters in groups of 8-4-4-4-12.
struct UUID {
    std::array<std::uint8_t, 16> bytes{};

    // A fresh random (version 4) identifier.
    static UUID random();
    // Reads the hyphenated form in either letter case; absent for anything else.
    static std::optional<UUID> parse(std::string_view text);
    // The hyphenated form in upper case.
    std::string string() const;

    auto operator<=>(const UUID&) const = default;
};

// A UUID in JSON: its hyphenated text, written in upper case and read in either case.
template <>
struct JSONCoding<UUID> {
    static UUID decode(const JSONDecoder& decoder) {
        const auto text = JSONCoding<std::string>::decode(decoder);
        if (const auto uuid = UUID::parse(text)) {
            return *uuid;
        }
        decoder.dataCorrupted("Attempted to decode UUID from invalid UUID string.");
    }
    static JSONTree encode(const UUID& value) { return JSONTree(value.string()); }
};

}  // namespace tavrin
