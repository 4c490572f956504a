#include "TavrinCore/AI/MCP/JSONValue.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TavrinCore/Foundation/JSONErrors.h"
#include "TavrinCore/Foundation/JSONText.h"
#include "TavrinCore/Foundation/JSONTree.h"

namespace tavrin {

namespace {

constexpr std::size_t maximumDepth = 512;

}  // namespace

std::string JSONValue::canonicalNumberText(std::string_view text) {
    std::string digits;
    long long exponent = 0;
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    i += negative ? 1 : 0;
    bool fraction = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (!(digits.empty() && c == '0')) {
                digits.push_back(c);
            }
            if (fraction) {
                --exponent;
            }
        } else if (c == '.' && !fraction) {
            fraction = true;
        } else {
            break;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        long long power = 0;
        const char* first = text.data() + i + 1;
        if (first < text.data() + text.size() && *first == '+') {
            ++first;
        }
        const auto [end, error] = std::from_chars(first, text.data() + text.size(), power);
        if ((error != std::errc() && error != std::errc::result_out_of_range) || end != text.data() + text.size()) {
            return {};
        }
        // Powers this far out leave no room to add the digits' own: such a number is kept as it was spelt.
        constexpr long long farthest = std::numeric_limits<long long>::max() / 2;
        if (error == std::errc::result_out_of_range || power > farthest || power < -farthest) {
            return std::string(text);
        }
        exponent += power;
    } else if (i != text.size()) {
        return {};
    }
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    if (digits.empty()) {
        return "0";
    }
    return (negative ? "-" : "") + digits + "e" + std::to_string(exponent);
}

namespace {

// Builds a JSONValue straight from the parser's events, keeping each number's text where a double loses it.
class ValueBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    JSONValue root;

    bool null() override { return add(JSONValue()); }
    bool boolean(bool value) override { return add(JSONValue(value)); }
    bool number_integer(number_integer_t value) override { return add(JSONValue::numberText(std::to_string(value))); }
    bool number_unsigned(number_unsigned_t value) override {
        return add(JSONValue::numberText(std::to_string(value)));
    }
    bool number_float(number_float_t, const string_t& text) override { return add(JSONValue::numberText(text)); }
    bool string(string_t& value) override { return add(JSONValue(std::move(value))); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(JSONValue(JSONValue::Object{})); }
    bool key(string_t& value) override {
        key_ = std::move(value);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(JSONValue(JSONValue::Array{})); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // The open containers, each with its value and, inside an object, the key it goes under.
    struct Open {
        JSONValue value;
        std::string key;
    };
    std::vector<Open> stack_;
    std::string key_;

    bool add(JSONValue value) {
        if (stack_.empty()) {
            root = std::move(value);
        } else if (auto* object = stack_.back().value.object()) {
            (*object)[key_] = std::move(value);
        } else {
            stack_.back().value.appendElement(std::move(value));
        }
        return true;
    }
    bool open(JSONValue container) {
        if (stack_.size() >= maximumDepth) {
            return false;
        }
        stack_.push_back({std::move(container), std::move(key_)});
        return true;
    }
    bool close() {
        Open done = std::move(stack_.back());
        stack_.pop_back();
        key_ = std::move(done.key);
        return add(std::move(done.value));
    }
};

bool writeCompact(std::string& out, const JSONValue& value) {
    switch (value.kind()) {
    case JSONValue::Kind::null: out += "null"; return true;
    case JSONValue::Kind::boolean: out += *value.boolean() ? "true" : "false"; return true;
    case JSONValue::Kind::number: {
        if (const std::string* exact = value.exactNumberText()) {
            out += *exact;
            return true;
        }
        const double number = *value.number();
        if (!std::isfinite(number)) {
            return false;
        }
        jsontext::appendShortestNumber(out, number);
        return true;
    }
    case JSONValue::Kind::string: jsontext::appendString(out, *value.string(), true); return true;
    case JSONValue::Kind::array: {
        out.push_back('[');
        bool first = true;
        for (const auto& element : *value.array()) {
            if (!first) {
                out.push_back(',');
            }
            first = false;
            if (!writeCompact(out, element)) {
                return false;
            }
        }
        out.push_back(']');
        return true;
    }
    case JSONValue::Kind::object: {
        out.push_back('{');
        bool first = true;
        for (const auto& [key, member] : *value.object()) {
            if (!first) {
                out.push_back(',');
            }
            first = false;
            jsontext::appendString(out, key, true);
            out.push_back(':');
            if (!writeCompact(out, member)) {
                return false;
            }
        }
        out.push_back('}');
        return true;
    }
    }
    return false;
}

}  // namespace

std::optional<bool> JSONValue::boolean() const {
    if (const auto* value = std::get_if<bool>(&value_)) {
        return *value;
    }
    return std::nullopt;
}

std::optional<double> JSONValue::number() const {
    if (const auto* value = std::get_if<Number>(&value_)) {
        return value->value;
    }
    return std::nullopt;
}

const std::string* JSONValue::exactNumberText() const {
    const auto* value = std::get_if<Number>(&value_);
    return value != nullptr && !value->exactText.empty() ? &value->exactText : nullptr;
}

void JSONValue::appendElement(JSONValue element) {
    if (auto* elements = std::get_if<Array>(&value_)) {
        elements->push_back(std::move(element));
    }
}

bool JSONValue::Number::operator==(const Number& other) const {
    if (exactText.empty() && other.exactText.empty()) {
        return value == other.value;
    }
    return !exactText.empty() && !other.exactText.empty() &&
           canonicalNumberText(exactText) == canonicalNumberText(other.exactText);
}

JSONValue JSONValue::numberText(std::string_view text) {
    double value = std::nan("");
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (std::isfinite(value) && canonicalNumberText(jsontext::shortestNumber(value)) == canonicalNumberText(text)) {
        return JSONValue(value);
    }
    JSONValue number;
    number.value_ = Number{value, std::string(text)};
    return number;
}

const JSONValue* JSONValue::operator[](std::string_view key) const {
    if (const auto* members = object()) {
        if (const auto it = members->find(key); it != members->end()) {
            return &it->second;
        }
    }
    return nullptr;
}

JSONValue JSONValue::parse(std::string_view bytes) {
    ValueBuilder builder;
    if (nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &builder, nlohmann::json::input_format_t::json, true)) {
        return std::move(builder.root);
    }
    // The tree's reader gives the same refusal with its reason and place.
    JSONTree::parse(bytes);
    throw JSONParseError("The data isn’t valid JSON.", 0);
}

std::optional<std::string> JSONValue::compactText() const {
    std::string out;
    if (!writeCompact(out, *this)) {
        return std::nullopt;
    }
    if (!jsontext::isValidUTF8(out)) {
        return jsontext::repairUTF8(out);
    }
    return out;
}

JSONValue JSONValue::fromTree(const JSONTree& tree) {
    switch (tree.kind()) {
    case JSONTree::Kind::null: return JSONValue();
    case JSONTree::Kind::boolean: return JSONValue(*tree.boolIf());
    case JSONTree::Kind::integer: return numberText(std::to_string(*tree.integerIf()));
    case JSONTree::Kind::floating: return JSONValue(*tree.floatingIf());
    case JSONTree::Kind::decimal: return numberText(tree.decimalIf()->digits);
    case JSONTree::Kind::string: return JSONValue(*tree.stringIf());
    case JSONTree::Kind::array: {
        Array array;
        array.reserve(tree.arrayIf()->size());
        for (const auto& element : *tree.arrayIf()) {
            array.push_back(fromTree(element));
        }
        return JSONValue(std::move(array));
    }
    case JSONTree::Kind::object: {
        Object object;
        for (const auto& [key, member] : *tree.objectIf()) {
            object.emplace_hint(object.end(), key, fromTree(member));
        }
        return JSONValue(std::move(object));
    }
    }
    return JSONValue();
}

JSONTree JSONValue::toTree() const {
    switch (kind()) {
    case Kind::null: return JSONTree();
    case Kind::boolean: return JSONTree(*boolean());
    case Kind::number: {
        std::int64_t integer = 0;
        if (const std::string* exact = exactNumberText()) {
            const auto [end, error] = std::from_chars(exact->data(), exact->data() + exact->size(), integer);
            if (error == std::errc() && end == exact->data() + exact->size()) {
                return JSONTree(integer);
            }
        }
        return JSONTree(*number());
    }
    case Kind::string: return JSONTree(*string());
    case Kind::array: {
        JSONTree::Array result;
        result.reserve(array()->size());
        for (const auto& element : *array()) {
            result.push_back(element.toTree());
        }
        return JSONTree(std::move(result));
    }
    case Kind::object: {
        JSONTree::Object result;
        for (const auto& [key, member] : *object()) {
            result.emplace_hint(result.end(), key, member.toTree());
        }
        return JSONTree(std::move(result));
    }
    }
    return JSONTree();
}

}  // namespace tavrin
