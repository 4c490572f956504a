#include "TavrinCore/Foundation/JSONCoding.h"

#include <cmath>

namespace tavrin {

namespace {

std::string_view kindName(const JSONTree& tree) {
    switch (tree.kind()) {
    case JSONTree::Kind::null: return "null";
    case JSONTree::Kind::boolean: return "a boolean";
    case JSONTree::Kind::integer:
    case JSONTree::Kind::floating:
    case JSONTree::Kind::decimal: return "a number";
    case JSONTree::Kind::string: return "a string";
    case JSONTree::Kind::array: return "an array";
    case JSONTree::Kind::object: return "a dictionary";
    }
    return "a value";
}

std::string describePath(const std::vector<std::string>& components) {
    if (components.empty()) {
        return "the top level";
    }
    std::string text;
    for (const auto& component : components) {
        if (!component.empty() && component.front() == '[') {
            text += component;
        } else {
            if (!text.empty()) {
                text.push_back('.');
            }
            text += component;
        }
    }
    return text;
}

std::string decodingMessage(DecodingError::Kind kind, const std::string& path, const std::string& reason) {
    switch (kind) {
    case DecodingError::Kind::keyNotFound: return "The data couldn’t be read because it is missing: " + reason + " at " + path;
    case DecodingError::Kind::valueNotFound:
    case DecodingError::Kind::typeMismatch:
    case DecodingError::Kind::dataCorrupted: break;
    }
    return "The data couldn’t be read because it isn’t in the correct format: " + reason + " at " + path;
}

bool findNonFinite(const JSONTree& tree, std::vector<std::string>& path) {
    switch (tree.kind()) {
    case JSONTree::Kind::floating: return !std::isfinite(*tree.floatingIf());
    case JSONTree::Kind::array: {
        const auto& array = *tree.arrayIf();
        for (std::size_t i = 0; i < array.size(); ++i) {
            path.push_back("[" + std::to_string(i) + "]");
            if (findNonFinite(array[i], path)) {
                return true;
            }
            path.pop_back();
        }
        return false;
    }
    case JSONTree::Kind::object:
        for (const auto& [key, value] : *tree.objectIf()) {
            path.push_back(key);
            if (findNonFinite(value, path)) {
                return true;
            }
            path.pop_back();
        }
        return false;
    default: return false;
    }
}

}  // namespace

DecodingError::DecodingError(Kind kind, std::string path, std::string reason)
    : TavrinError(decodingMessage(kind, path, reason)), kind_(kind), path_(std::move(path)), reason_(std::move(reason)) {}

EncodingError::EncodingError(std::string path, std::string reason)
    : TavrinError("The data couldn’t be written: " + reason + " at " + path), path_(std::move(path)) {}

std::string JSONDecoder::path() const {
    std::vector<std::string> components;
    for (const JSONDecoder* step = this; step != nullptr && step->parent_ != nullptr; step = step->parent_) {
        components.push_back(step->isIndex_ ? "[" + std::to_string(step->index_) + "]" : std::string(step->key_));
    }
    std::reverse(components.begin(), components.end());
    return describePath(components);
}

bool JSONDecoder::contains(std::string_view key) const { return tree_->find(key) != nullptr; }

bool JSONDecoder::hasValue(std::string_view key) const {
    const JSONTree* member = tree_->find(key);
    return member != nullptr && !member->isNull();
}

const JSONTree* JSONDecoder::memberOrThrow(std::string_view key) const {
    if (!tree_->isObject()) {
        typeMismatch("Dictionary");
    }
    const JSONTree* member = tree_->find(key);
    if (member == nullptr) {
        const std::string here = path();
        throw DecodingError(DecodingError::Kind::keyNotFound,
                            parent_ == nullptr ? std::string(key) : here + "." + std::string(key),
                            "No value for key \"" + std::string(key) + "\"");
    }
    return member;
}

JSONDecoder JSONDecoder::element(std::size_t index) const {
    const auto* array = tree_->arrayIf();
    if (array == nullptr) {
        typeMismatch("Array");
    }
    if (index >= array->size()) {
        fail(DecodingError::Kind::valueNotFound, "Unkeyed container is at end");
    }
    return JSONDecoder((*array)[index], this, index);
}

std::size_t JSONDecoder::count() const {
    if (const auto* array = tree_->arrayIf()) {
        return array->size();
    }
    if (const auto* object = tree_->objectIf()) {
        return object->size();
    }
    return 0;
}

void JSONDecoder::fail(DecodingError::Kind kind, std::string reason) const {
    throw DecodingError(kind, path(), std::move(reason));
}

void JSONDecoder::typeMismatch(std::string_view expected) const {
    fail(DecodingError::Kind::typeMismatch,
         "Expected to decode " + std::string(expected) + " but found " + std::string(kindName(*tree_)) + " instead");
}

void requireFiniteNumbers(const JSONTree& tree) {
    std::vector<std::string> path;
    if (findNonFinite(tree, path)) {
        throw EncodingError(describePath(path), "Unable to encode a number that is not finite directly in JSON");
    }
}

}  // namespace tavrin
