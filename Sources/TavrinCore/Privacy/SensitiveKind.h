#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "TavrinCore/Foundation/JSONEnumTexts.h"

namespace tavrin {

// What a piece of private information is. Stored and exchanged as its raw value.
enum class SensitiveKind { email, phone, card, iban, ssn, apiKey, secret, privateKey, seedPhrase, custom, face };

template <>
struct JSONEnumTexts<SensitiveKind> {
    static constexpr std::string_view name = "SensitiveKind";
    static constexpr std::array<std::pair<SensitiveKind, std::string_view>, 11> texts{{
        {SensitiveKind::email, "email"},
        {SensitiveKind::phone, "phone"},
        {SensitiveKind::card, "card"},
        {SensitiveKind::iban, "iban"},
        {SensitiveKind::ssn, "ssn"},
        {SensitiveKind::apiKey, "apiKey"},
        {SensitiveKind::secret, "secret"},
        {SensitiveKind::privateKey, "privateKey"},
        {SensitiveKind::seedPhrase, "seedPhrase"},
        {SensitiveKind::custom, "custom"},
        {SensitiveKind::face, "face"},
    }};
};

inline std::string_view rawValue(SensitiveKind kind) { return enumText(kind); }
// Absent for a text that names no kind.
inline std::optional<SensitiveKind> sensitiveKind(std::string_view rawValue) {
    return enumFromText<SensitiveKind>(rawValue);
}

}  // namespace tavrin
