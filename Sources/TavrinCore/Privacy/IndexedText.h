#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/unistr.h>

namespace tavrin {

// A half-open range [start, end) of user-perceived characters (extended grapheme clusters) of one text.
struct CharRange {
    int start = 0;
    int end = 0;

    int length() const { return end - start; }
    bool operator==(const CharRange&) const = default;
};

// A text held as UTF-16 together with the boundaries of its user-perceived characters, so that spans found
// by patterns map back to characters. Bytes that are not UTF-8 read as U+FFFD.
class IndexedText {
public:
    explicit IndexedText(std::string_view utf8);
    explicit IndexedText(icu::UnicodeString utf16);

    const icu::UnicodeString& utf16() const { return text_; }
    // The number of characters.
    int count() const { return static_cast<int>(boundaries_.size()) - 1; }
    // The UTF-16 offset where a character starts; count() gives the end of the text.
    int32_t offset(int character) const { return boundaries_[static_cast<std::size_t>(character)]; }
    // The character that starts at a UTF-16 offset; absent when the offset lies inside a character.
    std::optional<int> characterAt(int32_t offset) const;
    // A span of UTF-16 offsets as characters; absent when either end lies inside a character.
    std::optional<CharRange> range(int32_t begin, int32_t end) const;

    std::string string(CharRange range) const;
    icu::UnicodeString characters(CharRange range) const;
    // The first code point of a character: what its letter, number and space properties are read from.
    UChar32 firstCodePoint(int character) const { return text_.char32At(offset(character)); }
    bool isLetter(int character) const;
    bool isNumeric(int character) const;
    bool isWhitespace(int character) const;

private:
    void findBoundaries();

    icu::UnicodeString text_;
    std::vector<int32_t> boundaries_;
};

}  // namespace tavrin
