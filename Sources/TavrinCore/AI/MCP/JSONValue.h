#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace tavrin {

class JSONTree;

// One JSON document in memory, as the MCP messages, tool arguments and tool schemas carry it. There is a single
// number kind (a double), so 1 and 1.0 are the same value. A plain value: copies are independent.
class JSONValue {
public:
    using Array = std::vector<JSONValue>;
    using Object = std::map<std::string, JSONValue, std::less<>>;
    enum class Kind { boolean, number, string, array, object, null };

    JSONValue() : value_(nullptr) {}
    JSONValue(std::nullptr_t) : value_(nullptr) {}
    JSONValue(bool value) : value_(value) {}
    JSONValue(double value) : value_(value) {}
    template <class I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
    JSONValue(I value) : value_(static_cast<double>(value)) {}
    JSONValue(std::string value) : value_(std::move(value)) {}
    JSONValue(std::string_view value) : value_(std::string(value)) {}
    JSONValue(const char* value) : value_(std::string(value)) {}
    JSONValue(Array value) : value_(std::move(value)) {}
    JSONValue(Object value) : value_(std::move(value)) {}

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isNull() const { return kind() == Kind::null; }

    // The payload when the value has that kind; no conversion between kinds.
    std::optional<bool> boolean() const;
    std::optional<double> number() const;
    const std::string* string() const { return std::get_if<std::string>(&value_); }
    const Array* array() const { return std::get_if<Array>(&value_); }
    const Object* object() const { return std::get_if<Object>(&value_); }
    Object* object() { return std::get_if<Object>(&value_); }

    // The member of an object under the key (a JSON null member included); null pointer when there is none or the
    // value is not an object.
    const JSONValue* operator[](std::string_view key) const;

    // Same kind and equal payloads; numbers compare as doubles (NaN equals nothing).
    bool operator==(const JSONValue& other) const { return value_ == other.value_; }

    // Reads one JSON document. Throws JSONParseError.
    static JSONValue parse(std::string_view bytes);
    // One line of JSON: no white space, "/" written as "\/", other characters raw, whole numbers without a
    // fraction. Absent when the value holds a number that is not finite.
    std::optional<std::string> compactText() const;

    // Bridges to the project's JSON tree, used to decode typed records from tool arguments.
    static JSONValue fromTree(const JSONTree& tree);
    JSONTree toTree() const;

private:
    std::variant<bool, double, std::string, Array, Object, std::nullptr_t> value_;
};

}  // namespace tavrin
