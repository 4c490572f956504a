#pragma once

#include <string>

namespace tavrin {

// What reading a picked screen area found: the messages of its QR codes, or its printed text.
struct RecognizedContent {
    enum class Kind { qrCode, text };

    Kind kind = Kind::text;
    std::string string;

    static RecognizedContent qrCode(std::string messages) { return {Kind::qrCode, std::move(messages)}; }
    static RecognizedContent text(std::string text) { return {Kind::text, std::move(text)}; }

    bool operator==(const RecognizedContent&) const = default;
};

}  // namespace tavrin
