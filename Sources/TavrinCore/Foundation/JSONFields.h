#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// Coding of records that list their fields once, in declaration order:
//
//     template <class Self, class Visit>
//     static void forEachField(Self& self, Visit&& visit) { visit("size", self.size); ... }
//
// The C++ type of a field gives its rule: a plain T is required (present and not null), Nullable<T> needs
// the key but takes null as absent and writes null, std::optional<T> may be missing or null and is omitted.
namespace jsonfields {

template <class T>
void read(const JSONDecoder& decoder, std::string_view key, T& field) {
    field = decoder.required<T>(key);
}
template <class T>
void read(const JSONDecoder& decoder, std::string_view key, Nullable<T>& field) {
    field = decoder.nullable<T>(key);
}
template <class T>
void read(const JSONDecoder& decoder, std::string_view key, std::optional<T>& field) {
    field = decoder.optional<T>(key);
}

template <class T>
void write(JSONObjectEncoder& encoder, std::string_view key, const T& field) {
    encoder.required(key, field);
}
template <class T>
void write(JSONObjectEncoder& encoder, std::string_view key, const Nullable<T>& field) {
    encoder.nullable(key, field);
}
template <class T>
void write(JSONObjectEncoder& encoder, std::string_view key, const std::optional<T>& field) {
    encoder.optional(key, field);
}

}  // namespace jsonfields

template <class T>
T decodeFields(const JSONDecoder& decoder) {
    T record{};
    T::forEachField(record, [&](std::string_view key, auto& field) { jsonfields::read(decoder, key, field); });
    return record;
}

template <class T>
JSONTree encodeFields(const T& record) {
    JSONObjectEncoder encoder;
    T::forEachField(record, [&](std::string_view key, const auto& field) { jsonfields::write(encoder, key, field); });
    return std::move(encoder).tree();
}

// Declares decode and encode of a record through its field list.
#define TAVRIN_JSON_FIELDS(Type)                     \
    static Type decode(const JSONDecoder& decoder) { \
        return decodeFields<Type>(decoder);          \
    }                                                \
    JSONTree encode() const {                        \
        return encodeFields(*this);                  \
    }

}  // namespace tavrin
