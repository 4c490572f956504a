#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// Coding of records that list their fields once, in the order they are read:
//
//     template <class Self, class Visit>
//     static void forEachField(Self& self, Visit&& visit) { visit("size", self.size); ... }
//     TAVRIN_JSON_FIELDS(Type)
//
// The C++ type of a field gives its rule: a plain T is required (present and not null) and always written,
// Nullable<T> needs the key but takes null as absent and writes null, std::optional<T> may be missing or null
// and is omitted when absent. Policies given after the field change the rule:
//
//     orDefault        a missing key or null keeps the value the record starts with
//     lenient          so does a value that does not read; an optional field reads it as absent
//     orElse(make)     a missing key or null takes make()
//     repaired(f)      the value read, or kept, becomes f(value)
//     nullWhenAbsent   an optional field without a value is written as null
//     omittedWhen(v)   a field that holds v is not written
//     as(codec)        the value is read by codec.decode(decoder) and written by codec.encode(value); a codec
//                      with `static constexpr bool readsNull = true` is handed a null itself
//     when(test)       the field is read and written only while test(record) holds; reading tests the fields
//                      listed before it
//     writtenIf(test)  the field is always read but written only while test(record) holds
//     inCases(k, ...)  the field belongs to those cases of a tagged union (TAVRIN_JSON_CASES)
//
// visit(jsonfields::otherMembers, self.members) keeps, in a JSONTree::Object, the members that no field of the
// list names, and writes them back beside the fields.
//
// A record with `static constexpr bool jsonNullNamesType = true` reports a null under a required key with the
// name of the type it expected ("Expected String value but found null instead"), so that the sender can be told
// what to send.
//
// A tagged union holds `kind`, an enumeration, and `jsonCaseNames`, the name of each case in the order of the
// enumeration. It is written as an object whose only member is named after the case and holds the fields that
// belong to it; TAVRIN_JSON_CASES(Type) declares its decode and encode.
namespace jsonfields {

struct OrDefault {};
inline constexpr OrDefault orDefault;
struct Lenient {};
inline constexpr Lenient lenient;
struct NullWhenAbsent {};
inline constexpr NullWhenAbsent nullWhenAbsent;
struct OtherMembers {};
inline constexpr OtherMembers otherMembers;

template <class F>
struct OrElse {
    F make;
};
template <class F>
constexpr OrElse<F> orElse(F make) {
    return {make};
}

template <class F>
struct Repaired {
    F repair;
};
template <class F>
constexpr Repaired<F> repaired(F repair) {
    return {repair};
}

template <class V>
struct OmittedWhen {
    V value;
};
template <class V>
constexpr OmittedWhen<V> omittedWhen(V value) {
    return {value};
}

template <class C>
struct As {
    C codec;
};
template <class C>
constexpr As<C> as(C codec = {}) {
    return {codec};
}

template <class F>
struct When {
    F holds;
};
template <class F>
constexpr When<F> when(F holds) {
    return {holds};
}

template <class F>
struct WrittenIf {
    F holds;
};
template <class F>
constexpr WrittenIf<F> writtenIf(F holds) {
    return {holds};
}

template <class K, std::size_t N>
struct CaseSet {
    std::array<K, N> cases;
    template <class Record>
    bool operator()(const Record& record) const {
        return std::find(cases.begin(), cases.end(), record.kind) != cases.end();
    }
};
template <class K, class... Ks>
constexpr When<CaseSet<K, 1 + sizeof...(Ks)>> inCases(K first, Ks... rest) {
    return {{{first, rest...}}};
}

// What a policy pack holds.
template <class P, template <class> class W>
inline constexpr bool isA = false;
template <class T, template <class> class W>
inline constexpr bool isA<W<T>, W> = true;

template <template <class> class W, class... P>
inline constexpr bool has = (isA<P, W> || ...);
template <class Tag, class... P>
inline constexpr bool hasTag = (std::is_same_v<P, Tag> || ...);

template <template <class> class W, class P, class... Rest>
const auto& policy(const P& first, const Rest&... rest) {
    if constexpr (isA<P, W>) {
        return first;
    } else {
        return policy<W>(rest...);
    }
}

// The shape of a field: the value it codes and whether it may be absent.
template <class F>
struct Shape {
    using Value = F;
    static constexpr bool optional = false;
    static constexpr bool nullable = false;
};
template <class T>
struct Shape<std::optional<T>> {
    using Value = T;
    static constexpr bool optional = true;
    static constexpr bool nullable = false;
};
template <class T>
struct Shape<Nullable<T>> {
    using Value = T;
    static constexpr bool optional = false;
    static constexpr bool nullable = true;
};

// The coding of a type, as a codec.
template <class V>
struct Coding {
    static constexpr bool readsNull = jsonCodingReadsNull<V>;
    V decode(const JSONDecoder& decoder) const { return JSONCoding<V>::decode(decoder); }
    JSONTree encode(const V& value) const { return JSONCoding<V>::encode(value); }
};

template <class C>
constexpr bool codecReadsNull() {
    if constexpr (requires { C::readsNull; }) {
        return C::readsNull;
    } else {
        return false;
    }
}

template <class V, class... P>
auto codec(const P&... policies) {
    if constexpr (has<As, P...>) {
        return policy<As>(policies...).codec;
    } else {
        return Coding<V>{};
    }
}

template <class V>
inline constexpr bool isVector = false;
template <class T>
inline constexpr bool isVector<std::vector<T>> = true;

// The name a decoding error gives the expected type.
template <class V>
constexpr std::string_view typeName() {
    if constexpr (std::is_same_v<V, std::string>) {
        return "String";
    } else if constexpr (std::is_same_v<V, bool>) {
        return "Bool";
    } else if constexpr (std::is_same_v<V, double>) {
        return "Double";
    } else if constexpr (std::is_integral_v<V>) {
        return "Int";
    } else if constexpr (isVector<V>) {
        return "Array";
    } else {
        return "Dictionary";
    }
}

// Missing key: keyNotFound; null: valueNotFound, unless the codec reads null itself.
template <bool namesType, class V, class Codec>
V readRequired(const JSONDecoder& decoder, std::string_view key, const Codec& codec) {
    const JSONDecoder member = decoder.member(key);
    if constexpr (!codecReadsNull<Codec>()) {
        if (member.tree().isNull()) {
            if constexpr (namesType) {
                member.fail(DecodingError::Kind::valueNotFound,
                            "Expected " + std::string(typeName<V>()) + " value but found null instead");
            } else {
                member.fail(DecodingError::Kind::valueNotFound, "Expected a value but found null");
            }
        }
    }
    return codec.decode(member);
}

template <bool namesType, class Record, class Field, class... P>
void read(const JSONDecoder& decoder, const Record& record, std::string_view key, Field& field,
          const P&... policies) {
    if constexpr (has<When, P...>) {
        if (!policy<When>(policies...).holds(record)) {
            return;
        }
    }
    using S = Shape<Field>;
    using V = typename S::Value;
    const auto coder = codec<V>(policies...);
    constexpr bool keepsDefault = hasTag<OrDefault, P...> || (hasTag<Lenient, P...> && !S::optional);
    const auto readValue = [&] {
        if constexpr (S::optional) {
            if (!decoder.hasValue(key)) {
                if constexpr (!keepsDefault) {
                    field = std::nullopt;
                }
                return;
            }
            field = coder.decode(decoder.member(key));
        } else if constexpr (S::nullable) {
            if (keepsDefault && !decoder.contains(key)) {
                return;
            }
            const JSONDecoder member = decoder.member(key);
            field = member.tree().isNull() ? Field() : Field(coder.decode(member));
        } else {
            if constexpr (keepsDefault || has<OrElse, P...>) {
                if (!decoder.hasValue(key)) {
                    if constexpr (has<OrElse, P...>) {
                        field = policy<OrElse>(policies...).make();
                    }
                    return;
                }
            }
            field = readRequired<namesType, V>(decoder, key, coder);
        }
    };
    if constexpr (hasTag<Lenient, P...>) {
        try {
            readValue();
        } catch (const DecodingError&) {
            if constexpr (S::optional) {
                field = std::nullopt;
            }
        }
    } else {
        readValue();
    }
    if constexpr (has<Repaired, P...>) {
        field = policy<Repaired>(policies...).repair(std::move(field));
    }
}

template <class Record, class Field, class... P>
void write(JSONObjectEncoder& encoder, const Record& record, std::string_view key, const Field& field,
           const P&... policies) {
    if constexpr (has<When, P...>) {
        if (!policy<When>(policies...).holds(record)) {
            return;
        }
    }
    if constexpr (has<WrittenIf, P...>) {
        if (!policy<WrittenIf>(policies...).holds(record)) {
            return;
        }
    }
    using S = Shape<Field>;
    const auto coder = codec<typename S::Value>(policies...);
    if constexpr (S::optional) {
        if (field) {
            encoder.raw(key, coder.encode(*field));
        } else if constexpr (hasTag<NullWhenAbsent, P...>) {
            encoder.raw(key, JSONTree());
        }
    } else if constexpr (S::nullable) {
        encoder.raw(key, field.value ? coder.encode(*field.value) : JSONTree());
    } else {
        if constexpr (has<OmittedWhen, P...>) {
            if (field == policy<OmittedWhen>(policies...).value) {
                return;
            }
        }
        encoder.raw(key, coder.encode(field));
    }
}

// The keys the fields of a record name.
template <class T>
std::vector<std::string_view> keys(T& record) {
    std::vector<std::string_view> names;
    T::forEachField(record, [&](auto key, auto&, const auto&...) {
        if constexpr (!std::is_same_v<decltype(key), OtherMembers>) {
            names.emplace_back(key);
        }
    });
    return names;
}

}  // namespace jsonfields

// Reads the fields of a record from the object at the decoder.
template <class T>
void readFields(const JSONDecoder& decoder, T& record) {
    constexpr bool namesType = requires { T::jsonNullNamesType; };
    T::forEachField(record, [&](auto key, auto& field, const auto&... policies) {
        if constexpr (std::is_same_v<decltype(key), jsonfields::OtherMembers>) {
            const auto known = jsonfields::keys(record);
            if (const auto* object = decoder.tree().objectIf()) {
                for (const auto& [name, value] : *object) {
                    if (std::find(known.begin(), known.end(), name) == known.end()) {
                        field.emplace(name, value);
                    }
                }
            }
        } else {
            jsonfields::read<namesType>(decoder, std::as_const(record), key, field, policies...);
        }
    });
}

// Writes the fields of a record into an object.
template <class T>
void writeFields(JSONObjectEncoder& encoder, const T& record) {
    T::forEachField(record, [&](auto key, const auto& field, const auto&... policies) {
        if constexpr (std::is_same_v<decltype(key), jsonfields::OtherMembers>) {
            encoder.others(field);
        } else {
            jsonfields::write(encoder, record, key, field, policies...);
        }
    });
}

template <class T>
T decodeFields(const JSONDecoder& decoder) {
    T record{};
    readFields(decoder, record);
    return record;
}

template <class T>
JSONTree encodeFields(const T& record) {
    JSONObjectEncoder encoder;
    writeFields(encoder, record);
    return std::move(encoder).tree();
}

template <class T>
T decodeCases(const JSONDecoder& decoder) {
    if (!decoder.tree().isObject()) {
        decoder.typeMismatch("Dictionary");
    }
    std::size_t found = 0;
    std::size_t which = 0;
    for (std::size_t i = 0; i < T::jsonCaseNames.size(); ++i) {
        if (decoder.contains(T::jsonCaseNames[i])) {
            ++found;
            which = i;
        }
    }
    if (found != 1) {
        decoder.fail(DecodingError::Kind::typeMismatch, "Invalid number of keys found, expected one.");
    }
    const JSONDecoder payload = decoder.member(T::jsonCaseNames[which]);
    if (!payload.tree().isObject()) {
        payload.typeMismatch("Dictionary");
    }
    T record{};
    record.kind = static_cast<decltype(record.kind)>(which);
    readFields(payload, record);
    return record;
}

template <class T>
JSONTree encodeCases(const T& record) {
    JSONTree::Object object;
    object.emplace(std::string(T::jsonCaseNames[static_cast<std::size_t>(record.kind)]), encodeFields(record));
    return JSONTree(std::move(object));
}

// Declares decode and encode of a record through its field list.
#define TAVRIN_JSON_FIELDS(Type)                     \
    static Type decode(const JSONDecoder& decoder) { \
        return decodeFields<Type>(decoder);          \
    }                                                \
    JSONTree encode() const {                        \
        return encodeFields(*this);                  \
    }

// Declares decode and encode of a tagged union through its case names and field list.
#define TAVRIN_JSON_CASES(Type)                      \
    static Type decode(const JSONDecoder& decoder) { \
        return decodeCases<Type>(decoder);           \
    }                                                \
    JSONTree encode() const {                        \
        return encodeCases(*this);                   \
    }

}  // namespace tavrin
