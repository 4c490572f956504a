#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "TavrinCore/Foundation/JSONCoding.h"

// Small decoding helpers of the AI records: a required member that is null fails with the expected type's name in
// its reason, so that the AI can be told what to send ("steps[0].narration must be text.").
namespace tavrin::AIDecoding {

template <class T>
struct TypeName {
    static constexpr std::string_view value = "Dictionary";
};
template <>
struct TypeName<std::string> {
    static constexpr std::string_view value = "String";
};
template <>
struct TypeName<bool> {
    static constexpr std::string_view value = "Bool";
};
template <>
struct TypeName<double> {
    static constexpr std::string_view value = "Double";
};
template <class T>
struct TypeName<std::vector<T>> {
    static constexpr std::string_view value = "Array";
};

template <class T>
constexpr std::string_view typeName() {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        return "Int";
    } else {
        return TypeName<T>::value;
    }
}

// Missing key: keyNotFound; null: valueNotFound naming T; otherwise the value as T.
template <class T>
T required(const JSONDecoder& decoder, std::string_view key) {
    if (const JSONTree* member = decoder.tree().find(key); member != nullptr && member->isNull()) {
        decoder.member(key).fail(DecodingError::Kind::valueNotFound,
                                 "Expected " + std::string(typeName<T>()) + " value but found null instead");
    }
    return decoder.required<T>(key);
}

}  // namespace tavrin::AIDecoding

namespace tavrin::AIDecoding {

// The case of a tagged union written as an object with one member named after the case: the one member whose name
// is among the case names (others are ignored). Fails with a type mismatch when there is not exactly one.
std::string caseName(const JSONDecoder& decoder, std::initializer_list<std::string_view> names);

// The payload object of that case; a payload that is not an object fails with a type mismatch.
JSONDecoder casePayload(const JSONDecoder& decoder, std::string_view name);

}  // namespace tavrin::AIDecoding
