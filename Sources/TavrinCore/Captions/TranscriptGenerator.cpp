#include "TavrinCore/Captions/TranscriptGenerator.h"

namespace tavrin {

TranscriptGenerator::TranscriptGenerator(const JSONTree& object) {
    try {
        json_ = JSONTree::data(JSONTree::writable(JSONTree::shortestNumbers(object)), false);
    } catch (const std::exception&) {
        json_ = "{}";
    }
}

TranscriptGenerator TranscriptGenerator::system(std::string_view locale) {
    JSONTree object = JSONTree::object();
    object["type"] = "system";
    object["locale"] = locale;
    return TranscriptGenerator(object);
}

JSONTree TranscriptGenerator::object() const {
    try {
        JSONTree parsed = JSONTree::parse(json_);
        if (parsed.isObject()) {
            return parsed;
        }
    } catch (const std::exception&) {
    }
    return JSONTree::object();
}

std::optional<std::string> TranscriptGenerator::type() const {
    const JSONTree tree = object();
    const JSONTree* value = tree.find("type");
    return value != nullptr ? value->string() : std::nullopt;
}

std::optional<std::string> TranscriptGenerator::localeIdentifier() const {
    const JSONTree tree = object();
    const JSONTree* type = tree.find("type");
    const bool whisper = type != nullptr && type->string() == std::optional<std::string>("whisper");
    const JSONTree* value = tree.find(whisper ? "language" : "locale");
    return value != nullptr ? value->string() : std::nullopt;
}

}  // namespace tavrin
