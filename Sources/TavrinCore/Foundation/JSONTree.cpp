#include "TavrinCore/Foundation/JSONTree.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "TavrinCore/Foundation/JSONErrors.h"
#include "TavrinCore/Foundation/JSONText.h"
#include "TavrinCore/Foundation/StudioError.h"

namespace tavrin {

namespace {

constexpr std::size_t kMaximumDepth = 512;

// Builds a JSONTree straight from the parser's events.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    JSONTree root;
    std::string error;
    std::size_t errorOffset = 0;

    bool null() override { return add(JSONTree()); }
    bool boolean(bool value) override { return add(JSONTree(value)); }
    bool number_integer(number_integer_t value) override { return add(JSONTree(static_cast<std::int64_t>(value))); }
    bool number_unsigned(number_unsigned_t value) override {
        if (value <= static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
            return add(JSONTree(static_cast<std::int64_t>(value)));
        }
        return add(JSONTree(static_cast<double>(value)));
    }
    bool number_float(number_float_t value, const string_t&) override { return add(JSONTree(value)); }
    bool string(string_t& value) override { return add(JSONTree(std::move(value))); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(JSONTree::object()); }
    bool key(string_t& value) override {
        key_ = std::move(value);
        return true;
    }
    bool end_object() override {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return open(JSONTree::array()); }
    bool end_array() override {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        std::string message = ex.what();
        // Drop the library's "[json.exception.parse_error.101] " tag.
        if (const auto close = message.find("] "); message.rfind("[json.exception", 0) == 0 && close != std::string::npos) {
            message.erase(0, close + 2);
        }
        error = "The data isn’t valid JSON: " + message;
        errorOffset = position;
        return false;
    }

private:
    std::vector<JSONTree*> stack_;
    std::string key_;

    JSONTree* place(JSONTree value) {
        if (stack_.empty()) {
            root = std::move(value);
            return &root;
        }
        JSONTree* top = stack_.back();
        if (auto* array = top->arrayIf()) {
            array->push_back(std::move(value));
            return &array->back();
        }
        auto& slot = (*top->objectIf())[key_];
        slot = std::move(value);
        return &slot;
    }
    bool add(JSONTree value) {
        place(std::move(value));
        return true;
    }
    bool open(JSONTree container) {
        if (stack_.size() >= kMaximumDepth) {
            error = "The data isn’t valid JSON: nesting is deeper than " + std::to_string(kMaximumDepth) + " levels";
            return false;
        }
        stack_.push_back(place(std::move(container)));
        return true;
    }
};

void writeTree(std::string& out, const JSONTree& tree, bool pretty, bool escapeSlashes, int depth) {
    auto newline = [&](int level) {
        out.push_back('\n');
        out.append(static_cast<std::size_t>(level) * 2, ' ');
    };
    switch (tree.kind()) {
    case JSONTree::Kind::null: out += "null"; break;
    case JSONTree::Kind::boolean: out += *tree.boolIf() ? "true" : "false"; break;
    case JSONTree::Kind::integer: {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *tree.integerIf());
        out.append(buffer, result.ptr);
        break;
    }
    case JSONTree::Kind::floating: jsontext::appendShortestNumber(out, *tree.floatingIf()); break;
    case JSONTree::Kind::decimal: out += tree.decimalIf()->digits; break;
    case JSONTree::Kind::string: jsontext::appendString(out, *tree.stringIf(), escapeSlashes); break;
    case JSONTree::Kind::array: {
        const auto& array = *tree.arrayIf();
        out.push_back('[');
        bool first = true;
        for (const auto& element : array) {
            if (!first) {
                out.push_back(',');
            }
            first = false;
            if (pretty) {
                newline(depth + 1);
            }
            writeTree(out, element, pretty, escapeSlashes, depth + 1);
        }
        if (pretty && !array.empty()) {
            newline(depth);
        }
        out.push_back(']');
        break;
    }
    case JSONTree::Kind::object: {
        const auto& object = *tree.objectIf();
        out.push_back('{');
        bool first = true;
        for (const auto& [key, value] : object) {
            if (!first) {
                out.push_back(',');
            }
            first = false;
            if (pretty) {
                newline(depth + 1);
            }
            jsontext::appendString(out, key, escapeSlashes);
            out += pretty ? " : " : ":";
            writeTree(out, value, pretty, escapeSlashes, depth + 1);
        }
        if (pretty && !object.empty()) {
            newline(depth);
        }
        out.push_back('}');
        break;
    }
    }
}

bool checkWritable(const JSONTree& tree) {
    switch (tree.kind()) {
    case JSONTree::Kind::floating: return std::isfinite(*tree.floatingIf());
    case JSONTree::Kind::string: return jsontext::isValidUTF8(*tree.stringIf());
    case JSONTree::Kind::array:
        for (const auto& element : *tree.arrayIf()) {
            if (!checkWritable(element)) {
                return false;
            }
        }
        return true;
    case JSONTree::Kind::object:
        for (const auto& [key, value] : *tree.objectIf()) {
            if (!jsontext::isValidUTF8(key) || !checkWritable(value)) {
                return false;
            }
        }
        return true;
    default: return true;
    }
}

}  // namespace

std::optional<double> JSONTree::number() const {
    switch (kind()) {
    case Kind::integer: return static_cast<double>(*integerIf());
    case Kind::floating: return *floatingIf();
    case Kind::decimal: {
        const auto& digits = decimalIf()->digits;
        double value = 0;
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (result.ec != std::errc()) {
            return std::nullopt;
        }
        return value;
    }
    default: return std::nullopt;
    }
}

std::optional<std::string> JSONTree::string() const {
    if (const auto* text = stringIf()) {
        return *text;
    }
    return std::nullopt;
}

std::optional<bool> JSONTree::boolean() const {
    if (const auto* value = boolIf()) {
        return *value;
    }
    return std::nullopt;
}

const JSONTree* JSONTree::find(std::string_view key) const {
    if (const auto* members = objectIf()) {
        if (const auto it = members->find(key); it != members->end()) {
            return &it->second;
        }
    }
    return nullptr;
}

JSONTree* JSONTree::find(std::string_view key) {
    if (auto* members = objectIf()) {
        if (const auto it = members->find(key); it != members->end()) {
            return &it->second;
        }
    }
    return nullptr;
}

JSONTree& JSONTree::operator[](std::string_view key) {
    if (!isObject()) {
        value_ = Object{};
    }
    auto& members = *objectIf();
    if (const auto it = members.find(key); it != members.end()) {
        return it->second;
    }
    return members.emplace(std::string(key), JSONTree()).first->second;
}

void JSONTree::erase(std::string_view key) {
    if (auto* members = objectIf()) {
        if (const auto it = members->find(key); it != members->end()) {
            members->erase(it);
        }
    }
}

void JSONTree::push_back(JSONTree element) {
    if (!isArray()) {
        value_ = Array{};
    }
    arrayIf()->push_back(std::move(element));
}

bool JSONTree::operator==(const JSONTree& other) const {
    // Numbers compare by value whatever kind holds them.
    if (isNumber() && other.isNumber()) {
        if (kind() == Kind::integer && other.kind() == Kind::integer) {
            return *integerIf() == *other.integerIf();
        }
        return number() == other.number();
    }
    return value_ == other.value_;
}

JSONTree JSONTree::parse(std::string_view bytes) {
    TreeBuilder builder;
    const bool ok = nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &builder,
                                              nlohmann::json::input_format_t::json, true);
    if (!ok) {
        throw JSONParseError(builder.error.empty() ? std::string("The data isn’t valid JSON.") : builder.error,
                             builder.errorOffset);
    }
    return std::move(builder.root);
}

JSONTree JSONTree::objectFrom(std::string_view bytes) {
    JSONTree tree = parse(bytes);
    if (!tree.isObject()) {
        throw StudioError::invalidFormat("Expected a JSON object");
    }
    return tree;
}

std::string JSONTree::data(const JSONTree& tree, bool pretty) { return data(tree, pretty, false); }

std::string JSONTree::data(const JSONTree& tree, bool pretty, bool escapeSlashes) {
    const JSONTree normalized = shortestNumbers(tree);
    writable(normalized);
    std::string out;
    writeTree(out, normalized, pretty, escapeSlashes, 0);
    return out;
}

JSONTree JSONTree::shortestNumbers(const JSONTree& tree) {
    switch (tree.kind()) {
    case Kind::floating: {
        const double value = *tree.floatingIf();
        if (!std::isfinite(value)) {
            return tree;
        }
        return JSONTree(Decimal{jsontext::shortestNumber(value)});
    }
    case Kind::array: {
        Array result;
        result.reserve(tree.arrayIf()->size());
        for (const auto& element : *tree.arrayIf()) {
            result.push_back(shortestNumbers(element));
        }
        return JSONTree(std::move(result));
    }
    case Kind::object: {
        Object result;
        for (const auto& [key, value] : *tree.objectIf()) {
            result.emplace_hint(result.end(), key, shortestNumbers(value));
        }
        return JSONTree(std::move(result));
    }
    default: return tree;
    }
}

bool JSONTree::isWritable(const JSONTree& tree) { return checkWritable(tree); }

const JSONTree& JSONTree::writable(const JSONTree& tree) {
    if (!checkWritable(tree)) {
        throw StudioError::invalidFormat("A value can’t be written as JSON");
    }
    return tree;
}

JSONTree JSONTree::merge(const JSONTree* base, const JSONTree& overlay) {
    if (base == nullptr || !base->isObject() || !overlay.isObject()) {
        return overlay;
    }
    JSONTree result = *base;
    auto& members = *result.objectIf();
    for (const auto& [key, value] : *overlay.objectIf()) {
        const auto it = members.find(key);
        if (it == members.end()) {
            members.emplace(key, value);
        } else {
            it->second = merge(&it->second, value);
        }
    }
    return result;
}

}  // namespace tavrin
