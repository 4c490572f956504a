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
// number kind (a double), so 1 and 1.0 are the same value. A number read from text that no double holds exactly
// (an integer beyond 2^53, say) also keeps its text, so that it is written back and compared exactly as it was
// sent: request ids stay distinct. A plain value: copies are independent.
class JSONValue {
public:
    struct Number {
        double value = 0;
        // The number as read, when the double is not its exact value; empty otherwise.
        std::string exactText;
        bool operator==(const Number& other) const;
    };
    using Array = std::vector<JSONValue>;
    using Object = std::map<std::string, JSONValue, std::less<>>;
    enum class Kind { boolean, number, string, array, object, null };

    JSONValue() : value_(nullptr) {}
    JSONValue(std::nullptr_t) : value_(nullptr) {}
    JSONValue(bool value) : value_(value) {}
    JSONValue(double value) : value_(Number{value, {}}) {}
    template <class I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
    JSONValue(I value) : value_(Number{static_cast<double>(value), {}}) {}
    // A number written in JSON text, such as "9007199254740993"; the text is kept when the double is inexact.
    static JSONValue numberText(std::string_view text);
    // A JSON number's text in one spelling per value: its significant digits and the power of ten of the last
    // ("-12e3" for -12000 and -1.2e4 alike, "0" for zero); the text itself for a power of ten beyond ±2^62; empty
    // for text that is no number.
    static std::string canonicalNumberText(std::string_view text);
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
    // The text a number keeps because no double holds it exactly; null for every other value.
    const std::string* exactNumberText() const;
    const std::string* string() const { return std::get_if<std::string>(&value_); }
    const Array* array() const { return std::get_if<Array>(&value_); }
    const Object* object() const { return std::get_if<Object>(&value_); }
    Object* object() { return std::get_if<Object>(&value_); }
    // Adds an element to an array; does nothing to any other value.
    void appendElement(JSONValue element);

    // The member of an object under the key (a JSON null member included); null pointer when there is none or the
    // value is not an object.
    const JSONValue* operator[](std::string_view key) const;

    // Same kind and equal payloads; numbers compare by value: as doubles (NaN equals nothing), and exactly when
    // one kept its text.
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
    std::variant<bool, Number, std::string, Array, Object, std::nullptr_t> value_;
};

}  // namespace tavrin
