#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// An enumeration stored as one text per case. Specialise JSONEnumTexts<E> with `name`, the type's name as a
// decoding error shows it, and `texts`, each case with its text:
//
//     template <>
//     struct JSONEnumTexts<ClipFit> {
//         static constexpr std::string_view name = "ClipFit";
//         static constexpr std::array<std::pair<ClipFit, std::string_view>, 2> texts{{{ClipFit::fit, "fit"}, ...}};
//     };
//
// Texts are matched exactly; one that names no case fails to read.
template <class E>
struct JSONEnumTexts;

template <class E>
concept JSONTextEnum = requires { JSONEnumTexts<E>::texts; };

template <JSONTextEnum E>
constexpr std::string_view enumText(E value) {
    for (const auto& [candidate, text] : JSONEnumTexts<E>::texts) {
        if (candidate == value) {
            return text;
        }
    }
    return JSONEnumTexts<E>::texts.front().second;
}

template <JSONTextEnum E>
constexpr std::optional<E> enumFromText(std::string_view text) {
    for (const auto& [value, candidate] : JSONEnumTexts<E>::texts) {
        if (candidate == text) {
            return value;
        }
    }
    return std::nullopt;
}

template <JSONTextEnum E>
struct JSONCoding<E> {
    static E decode(const JSONDecoder& decoder) {
        const std::string text = JSONCoding<std::string>::decode(decoder);
        if (const auto value = enumFromText<E>(text)) {
            return *value;
        }
        decoder.dataCorrupted("Cannot initialize " + std::string(JSONEnumTexts<E>::name) +
                              " from invalid String value " + text);
    }
    static JSONTree encode(E value) { return JSONTree(enumText(value)); }
};

namespace jsonfields {

// A text enumeration that reads a text naming no case as the fallback; a value that is not text still fails.
template <JSONTextEnum E>
struct UnknownTextAs {
    E fallback;
    E decode(const JSONDecoder& decoder) const {
        return enumFromText<E>(JSONCoding<std::string>::decode(decoder)).value_or(fallback);
    }
    JSONTree encode(E value) const { return JSONTree(enumText(value)); }
};

template <JSONTextEnum E>
constexpr As<UnknownTextAs<E>> unknownTextAs(E fallback) {
    return {{fallback}};
}

}  // namespace jsonfields

}  // namespace tavrin
