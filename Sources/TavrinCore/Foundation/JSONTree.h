#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace tavrin {

// An untyped JSON value. Integers and floating-point numbers are kept apart; a decimal holds exact digits
// and is made only by shortestNumbers. Operations never change the tree they are given.
class JSONTree {
public:
    struct Decimal {
        std::string digits;
        bool operator==(const Decimal&) const = default;
    };
    using Array = std::vector<JSONTree>;
    using Object = std::map<std::string, JSONTree, std::less<>>;
    enum class Kind { null, boolean, integer, floating, decimal, string, array, object };

    JSONTree() = default;
    JSONTree(std::nullptr_t) {}
    JSONTree(bool value) : value_(value) {}
    template <class I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
    JSONTree(I value) : value_(static_cast<std::int64_t>(value)) {}
    JSONTree(double value) : value_(value) {}
    JSONTree(Decimal value) : value_(std::move(value)) {}
    JSONTree(std::string value) : value_(std::move(value)) {}
    JSONTree(std::string_view value) : value_(std::string(value)) {}
    JSONTree(const char* value) : value_(std::string(value)) {}
    JSONTree(Array value) : value_(std::move(value)) {}
    JSONTree(Object value) : value_(std::move(value)) {}

    static JSONTree object() { return JSONTree(Object{}); }
    static JSONTree array() { return JSONTree(Array{}); }

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isNull() const { return kind() == Kind::null; }
    bool isBool() const { return kind() == Kind::boolean; }
    bool isNumber() const { return kind() == Kind::integer || kind() == Kind::floating || kind() == Kind::decimal; }
    bool isString() const { return kind() == Kind::string; }
    bool isArray() const { return kind() == Kind::array; }
    bool isObject() const { return kind() == Kind::object; }

    // Typed views: null when the tree is of another kind.
    const bool* boolIf() const { return std::get_if<bool>(&value_); }
    const std::int64_t* integerIf() const { return std::get_if<std::int64_t>(&value_); }
    const double* floatingIf() const { return std::get_if<double>(&value_); }
    const Decimal* decimalIf() const { return std::get_if<Decimal>(&value_); }
    const std::string* stringIf() const { return std::get_if<std::string>(&value_); }
    const Array* arrayIf() const { return std::get_if<Array>(&value_); }
    Array* arrayIf() { return std::get_if<Array>(&value_); }
    const Object* objectIf() const { return std::get_if<Object>(&value_); }
    Object* objectIf() { return std::get_if<Object>(&value_); }

    // Any number as a double: integers and decimals converted, other kinds absent.
    std::optional<double> number() const;
    std::optional<std::string> string() const;
    std::optional<bool> boolean() const;

    // The member under a key of an object; null pointer when absent or not an object.
    const JSONTree* find(std::string_view key) const;
    JSONTree* find(std::string_view key);
    // Sets a member, turning a non-object tree into an empty object first.
    JSONTree& operator[](std::string_view key);
    void erase(std::string_view key);
    // Appends to an array, turning a non-array tree into an empty array first.
    void push_back(JSONTree element);

    bool operator==(const JSONTree& other) const;

    // Parses bytes of JSON text whose top level is an object; "Expected a JSON object" otherwise.
    static JSONTree objectFrom(std::string_view bytes);
    // Parses bytes of JSON text with any top level. Throws JSONParseError.
    static JSONTree parse(std::string_view bytes);
    // Writes a tree as UTF-8 JSON text with sorted keys, shortest numbers and unescaped slashes.
    static std::string data(const JSONTree& tree, bool pretty);
    // The same with "/" written as "\/", as the platform's default JSON encoder writes it.
    static std::string data(const JSONTree& tree, bool pretty, bool escapeSlashes);
    // Floating-point numbers rewritten as decimals holding their shortest round-trip digits.
    static JSONTree shortestNumbers(const JSONTree& tree);
    // The tree unchanged when every value in it can be written as JSON; StudioError otherwise.
    static const JSONTree& writable(const JSONTree& tree);
    static bool isWritable(const JSONTree& tree);
    // Deep merge of objects; the overlay wins for everything else.
    static JSONTree merge(const JSONTree* base, const JSONTree& overlay);
    static JSONTree merge(const JSONTree& base, const JSONTree& overlay) { return merge(&base, overlay); }

    // Typed records; defined in JSONCoding.h.
    template <class T>
    static T decode(const JSONTree& tree);
    template <class T>
    static JSONTree encode(const T& record);

private:
    std::variant<std::nullptr_t, bool, std::int64_t, double, Decimal, std::string, Array, Object> value_;
};

}  // namespace tavrin
