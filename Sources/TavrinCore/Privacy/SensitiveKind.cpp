#include "TavrinCore/Privacy/SensitiveKind.h"

#include <array>
#include <string>

namespace tavrin {

namespace {

constexpr std::array<std::string_view, 11> rawValues = {
    "email", "phone", "card", "iban", "ssn", "apiKey", "secret", "privateKey", "seedPhrase", "custom", "face",
};

}  // namespace

std::string_view rawValue(SensitiveKind kind) { return rawValues[static_cast<std::size_t>(kind)]; }

std::optional<SensitiveKind> sensitiveKind(std::string_view raw) {
    for (std::size_t i = 0; i < rawValues.size(); ++i) {
        if (rawValues[i] == raw) {
            return static_cast<SensitiveKind>(i);
        }
    }
    return std::nullopt;
}

SensitiveKind JSONCoding<SensitiveKind>::decode(const JSONDecoder& decoder) {
    const std::string raw = JSONCoding<std::string>::decode(decoder);
    if (const auto kind = sensitiveKind(raw)) {
        return *kind;
    }
    decoder.dataCorrupted("Cannot initialize SensitiveKind from invalid String value " + raw);
}

}  // namespace tavrin
