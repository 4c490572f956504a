#include "TavrinCore/AI/MCP/JSONValue.h"

#include <cmath>

#include "TavrinCore/Foundation/JSONText.h"
#include "TavrinCore/Foundation/JSONTree.h"

namespace tavrin {

namespace {

bool writeCompact(std::string& out, const JSONValue& value) {
    switch (value.kind()) {
    case JSONValue::Kind::null: out += "null"; return true;
    case JSONValue::Kind::boolean: out += *value.boolean() ? "true" : "false"; return true;
    case JSONValue::Kind::number: {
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
    if (const auto* value = std::get_if<double>(&value_)) {
        return *value;
    }
    return std::nullopt;
}

const JSONValue* JSONValue::operator[](std::string_view key) const {
    if (const auto* members = object()) {
        if (const auto it = members->find(key); it != members->end()) {
            return &it->second;
        }
    }
    return nullptr;
}

JSONValue JSONValue::parse(std::string_view bytes) { return fromTree(JSONTree::parse(bytes)); }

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
    case JSONTree::Kind::integer:
    case JSONTree::Kind::floating:
    case JSONTree::Kind::decimal: return JSONValue(tree.number().value_or(std::nan("")));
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
    case Kind::number: return JSONTree(*number());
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
