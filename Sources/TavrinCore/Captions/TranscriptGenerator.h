#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/JSONTree.h"

namespace tavrin {

// Who or what made a transcript: a JSON object kept as its compact bytes (sorted keys, shortest numbers, "/"
// unescaped). Two generators are equal when their bytes are.
class TranscriptGenerator {
public:
    // The built-in recogniser: {"locale": ..., "type": "system"}.
    static TranscriptGenerator system(std::string_view locale);
    // Never fails: a tree that can't be written gives "{}".
    explicit TranscriptGenerator(const JSONTree& object);

    const std::string& json() const { return json_; }
    // The bytes parsed; an empty object when they are not an object.
    JSONTree object() const;
    std::optional<std::string> type() const;
    // "language" for a generator of type "whisper", "locale" for every other.
    std::optional<std::string> localeIdentifier() const;

    bool operator==(const TranscriptGenerator&) const = default;

private:
    std::string json_;
};

}  // namespace tavrin
