#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "TavrinCore/Foundation/JSONErrors.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Foundation/Nullable.h"

namespace tavrin {

class JSONDecoder;

// Whether the coding of T reads a null itself: as an absent value (optional, Nullable) or with an error of its
// own. Otherwise a null where a T is required fails before the coding is asked.
template <class T>
inline constexpr bool jsonCodingReadsNull = false;
template <class T>
inline constexpr bool jsonCodingReadsNull<std::optional<T>> = true;
template <class T>
inline constexpr bool jsonCodingReadsNull<Nullable<T>> = true;

// How a type turns into a tree and back. Records provide
//   static T decode(const JSONDecoder&);   and   JSONTree encode() const;
template <class T>
struct JSONCoding;

template <class T>
concept JSONRecord = requires(const T& value, const JSONDecoder& decoder) {
    { T::decode(decoder) } -> std::convertible_to<T>;
    { value.encode() } -> std::convertible_to<JSONTree>;
};

// A read position in a tree. It remembers how it was reached so that an error can name the path.
class JSONDecoder {
public:
    explicit JSONDecoder(const JSONTree& tree) : tree_(&tree) {}

    const JSONTree& tree() const { return *tree_; }
    std::string path() const;

    // Present under the key, null included.
    bool contains(std::string_view key) const;
    // Present under the key and not null.
    bool hasValue(std::string_view key) const;

    // This value as T.
    template <class T>
    T decode() const {
        return JSONCoding<T>::decode(*this);
    }
    // Missing key: keyNotFound; null: valueNotFound.
    template <class T>
    T required(std::string_view key) const {
        const JSONTree* member = memberOrThrow(key);
        const JSONDecoder child(*member, this, key);
        if constexpr (!jsonCodingReadsNull<T>) {
            if (member->isNull()) {
                child.fail(DecodingError::Kind::valueNotFound, "Expected a value but found null");
            }
        }
        return JSONCoding<T>::decode(child);
    }
    // Missing key or null: absent.
    template <class T>
    std::optional<T> optional(std::string_view key) const {
        const JSONTree* member = tree_->find(key);
        if (member == nullptr || member->isNull()) {
            return std::nullopt;
        }
        return JSONCoding<T>::decode(JSONDecoder(*member, this, key));
    }
    // Missing key or null: the fallback.
    template <class T>
    T value(std::string_view key, T fallback) const {
        auto decoded = optional<T>(key);
        return decoded ? std::move(*decoded) : std::move(fallback);
    }
    // Missing key, null, or a value that does not decode as T: absent.
    template <class T>
    std::optional<T> lenient(std::string_view key) const {
        try {
            return optional<T>(key);
        } catch (const DecodingError&) {
            return std::nullopt;
        }
    }
    // Missing key: keyNotFound; null: absent.
    template <class T>
    Nullable<T> nullable(std::string_view key) const {
        const JSONTree* member = memberOrThrow(key);
        if (member->isNull()) {
            return Nullable<T>();
        }
        return Nullable<T>(JSONCoding<T>::decode(JSONDecoder(*member, this, key)));
    }

    // Nested positions, for decoders that walk by hand.
    JSONDecoder member(std::string_view key) const { return JSONDecoder(*memberOrThrow(key), this, key); }
    JSONDecoder element(std::size_t index) const;
    std::size_t count() const;

    [[noreturn]] void fail(DecodingError::Kind kind, std::string reason) const;
    [[noreturn]] void typeMismatch(std::string_view expected) const;
    [[noreturn]] void dataCorrupted(std::string reason) const { fail(DecodingError::Kind::dataCorrupted, std::move(reason)); }

private:
    JSONDecoder(const JSONTree& tree, const JSONDecoder* parent, std::string_view key)
        : tree_(&tree), parent_(parent), key_(key) {}
    JSONDecoder(const JSONTree& tree, const JSONDecoder* parent, std::size_t index)
        : tree_(&tree), parent_(parent), index_(index), isIndex_(true) {}

    const JSONTree* memberOrThrow(std::string_view key) const;

    const JSONTree* tree_;
    const JSONDecoder* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    bool isIndex_ = false;
};

// Builds the object of a record, one key per field.
class JSONObjectEncoder {
public:
    template <class T>
    void required(std::string_view key, const T& value) {
        object_[std::string(key)] = JSONCoding<T>::encode(value);
    }
    // Omitted when absent.
    template <class T>
    void optional(std::string_view key, const std::optional<T>& value) {
        if (value) {
            object_[std::string(key)] = JSONCoding<T>::encode(*value);
        }
    }
    // Written as null when absent.
    template <class T>
    void nullable(std::string_view key, const Nullable<T>& value) {
        object_[std::string(key)] = value.value ? JSONCoding<T>::encode(*value.value) : JSONTree();
    }
    void raw(std::string_view key, JSONTree value) { object_[std::string(key)] = std::move(value); }
    // Members under keys that nothing else writes.
    void others(const JSONTree::Object& members) {
        for (const auto& [key, value] : members) {
            object_.emplace(key, value);
        }
    }

    JSONTree tree() && { return JSONTree(std::move(object_)); }
    JSONTree tree() const& { return JSONTree(object_); }

private:
    JSONTree::Object object_;
};

// Throws EncodingError naming the first number that is not finite.
void requireFiniteNumbers(const JSONTree& tree);

template <>
struct JSONCoding<JSONTree> {
    static JSONTree decode(const JSONDecoder& decoder) { return decoder.tree(); }
    static JSONTree encode(const JSONTree& value) { return value; }
};

template <>
struct JSONCoding<bool> {
    static bool decode(const JSONDecoder& decoder) {
        if (const auto* value = decoder.tree().boolIf()) {
            return *value;
        }
        decoder.typeMismatch("Bool");
    }
    static JSONTree encode(bool value) { return JSONTree(value); }
};

template <>
struct JSONCoding<double> {
    static double decode(const JSONDecoder& decoder) {
        if (const auto value = decoder.tree().number()) {
            return *value;
        }
        decoder.typeMismatch("Double");
    }
    static JSONTree encode(double value) { return JSONTree(value); }
};

template <>
struct JSONCoding<float> {
    static float decode(const JSONDecoder& decoder) { return static_cast<float>(JSONCoding<double>::decode(decoder)); }
    static JSONTree encode(float value) { return JSONTree(static_cast<double>(value)); }
};

template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
struct JSONCoding<I> {
    static I decode(const JSONDecoder& decoder) {
        const JSONTree& tree = decoder.tree();
        if (const auto* integer = tree.integerIf()) {
            if (std::in_range<I>(*integer)) {
                return static_cast<I>(*integer);
            }
        } else if (const auto number = tree.number()) {
            const double upper = std::ldexp(1.0, std::numeric_limits<I>::digits);
            const double lower = std::is_signed_v<I> ? -upper : 0.0;
            if (std::isfinite(*number) && std::trunc(*number) == *number && *number >= lower && *number < upper) {
                return static_cast<I>(*number);
            }
        } else {
            decoder.typeMismatch("Int");
        }
        decoder.dataCorrupted("Parsed JSON number does not fit in an integer");
    }
    static JSONTree encode(I value) { return JSONTree(value); }
};

template <>
struct JSONCoding<std::string> {
    static std::string decode(const JSONDecoder& decoder) {
        if (const auto* text = decoder.tree().stringIf()) {
            return *text;
        }
        decoder.typeMismatch("String");
    }
    static JSONTree encode(const std::string& value) { return JSONTree(value); }
};

template <class T>
struct JSONCoding<std::optional<T>> {
    static std::optional<T> decode(const JSONDecoder& decoder) {
        if (decoder.tree().isNull()) {
            return std::nullopt;
        }
        return JSONCoding<T>::decode(decoder);
    }
    static JSONTree encode(const std::optional<T>& value) { return value ? JSONCoding<T>::encode(*value) : JSONTree(); }
};

template <class T>
struct JSONCoding<Nullable<T>> {
    static Nullable<T> decode(const JSONDecoder& decoder) {
        return Nullable<T>(JSONCoding<std::optional<T>>::decode(decoder));
    }
    static JSONTree encode(const Nullable<T>& value) { return JSONCoding<std::optional<T>>::encode(value.value); }
};

template <class T>
struct JSONCoding<std::vector<T>> {
    static std::vector<T> decode(const JSONDecoder& decoder) {
        if (!decoder.tree().isArray()) {
            decoder.typeMismatch("Array");
        }
        std::vector<T> result;
        const std::size_t count = decoder.count();
        result.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const JSONDecoder element = decoder.element(i);
            if constexpr (!jsonCodingReadsNull<T>) {
                if (element.tree().isNull()) {
                    element.fail(DecodingError::Kind::valueNotFound, "Expected a value but found null");
                }
            }
            result.push_back(JSONCoding<T>::decode(element));
        }
        return result;
    }
    static JSONTree encode(const std::vector<T>& values) {
        JSONTree::Array array;
        array.reserve(values.size());
        for (const auto& value : values) {
            array.push_back(JSONCoding<T>::encode(value));
        }
        return JSONTree(std::move(array));
    }
};

template <class T>
struct JSONCoding<std::map<std::string, T>> {
    static std::map<std::string, T> decode(const JSONDecoder& decoder) {
        const auto* object = decoder.tree().objectIf();
        if (object == nullptr) {
            decoder.typeMismatch("Dictionary");
        }
        std::map<std::string, T> result;
        for (const auto& [key, value] : *object) {
            result.emplace(key, decoder.template required<T>(key));
        }
        return result;
    }
    static JSONTree encode(const std::map<std::string, T>& values) {
        JSONTree::Object object;
        for (const auto& [key, value] : values) {
            object.emplace(key, JSONCoding<T>::encode(value));
        }
        return JSONTree(std::move(object));
    }
};

template <JSONRecord T>
struct JSONCoding<T> {
    static T decode(const JSONDecoder& decoder) {
        if (!decoder.tree().isObject() && requiresObject<T>()) {
            decoder.typeMismatch("Dictionary");
        }
        return T::decode(decoder);
    }
    static JSONTree encode(const T& value) { return value.encode(); }

private:
    template <class U>
    static constexpr bool requiresObject() {
        if constexpr (requires { U::jsonAcceptsAnyKind; }) {
            return !U::jsonAcceptsAnyKind;
        } else {
            return true;
        }
    }
};

template <class T>
T JSONTree::decode(const JSONTree& tree) {
    writable(tree);
    const JSONDecoder decoder(tree);
    if constexpr (!jsonCodingReadsNull<T>) {
        if (tree.isNull()) {
            decoder.fail(DecodingError::Kind::valueNotFound, "Expected a value but found null");
        }
    }
    return JSONCoding<T>::decode(decoder);
}

template <class T>
JSONTree JSONTree::encode(const T& record) {
    JSONTree tree = JSONCoding<T>::encode(record);
    requireFiniteNumbers(tree);
    return tree;
}

}  // namespace tavrin
