#pragma once

#include <optional>
#include <string_view>

#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// What a piece of private information is. Stored and exchanged as its raw value.
enum class SensitiveKind { email, phone, card, iban, ssn, apiKey, secret, privateKey, seedPhrase, custom, face };

std::string_view rawValue(SensitiveKind kind);
// Absent for a text that names no kind.
std::optional<SensitiveKind> sensitiveKind(std::string_view rawValue);

template <>
struct JSONCoding<SensitiveKind> {
    static SensitiveKind decode(const JSONDecoder& decoder);
    static JSONTree encode(SensitiveKind kind) { return JSONTree(rawValue(kind)); }
};

}  // namespace tavrin
