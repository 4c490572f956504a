#include "TavrinCore/Privacy/IndexedText.h"

#include <algorithm>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>

namespace tavrin {

namespace {

// Break iterators are not shareable between threads; each thread keeps a clone of one prototype.
icu::BreakIterator* characterBreaker() {
    thread_local std::unique_ptr<icu::BreakIterator> breaker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return breaker.get();
}

}  // namespace

IndexedText::IndexedText(std::string_view utf8)
    : IndexedText(icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())))) {}

IndexedText::IndexedText(icu::UnicodeString utf16) : text_(std::move(utf16)) { findBoundaries(); }

void IndexedText::findBoundaries() {
    const int32_t length = text_.length();
    boundaries_.clear();
    boundaries_.reserve(static_cast<std::size_t>(length) + 1);

    // ASCII without a CR LF pair is one character per code unit.
    const char16_t* units = text_.getBuffer();
    bool simple = units != nullptr;
    for (int32_t i = 0; simple && i < length; ++i) {
        simple = units[i] < 0x80 && !(units[i] == u'\r' && i + 1 < length && units[i + 1] == u'\n');
    }
    icu::BreakIterator* breaker = simple ? nullptr : characterBreaker();
    if (breaker == nullptr) {
        // Without a break iterator, fall back to code points rather than fail.
        for (int32_t i = 0; i < length; i = text_.moveIndex32(i, 1)) {
            boundaries_.push_back(i);
        }
        boundaries_.push_back(length);
        return;
    }
    breaker->setText(text_);
    for (int32_t position = breaker->first(); position != icu::BreakIterator::DONE; position = breaker->next()) {
        boundaries_.push_back(position);
    }
    if (boundaries_.empty() || boundaries_.back() != length) {
        boundaries_.push_back(length);
    }
    // The iterator keeps a reference to the text it was given; leave it on one that outlives every line.
    static const icu::UnicodeString nothing;
    breaker->setText(nothing);
}

std::optional<int> IndexedText::characterAt(int32_t offset) const {
    const auto found = std::lower_bound(boundaries_.begin(), boundaries_.end(), offset);
    if (found == boundaries_.end() || *found != offset) {
        return std::nullopt;
    }
    return static_cast<int>(found - boundaries_.begin());
}

std::optional<CharRange> IndexedText::range(int32_t begin, int32_t end) const {
    const auto start = characterAt(begin);
    const auto stop = characterAt(end);
    if (!start || !stop || *stop < *start) {
        return std::nullopt;
    }
    return CharRange{*start, *stop};
}

icu::UnicodeString IndexedText::characters(CharRange range) const {
    const int32_t begin = offset(range.start);
    return icu::UnicodeString(text_, begin, offset(range.end) - begin);
}

std::string IndexedText::string(CharRange range) const {
    std::string result;
    characters(range).toUTF8String(result);
    return result;
}

bool IndexedText::isLetter(int character) const { return u_isUAlphabetic(firstCodePoint(character)); }

bool IndexedText::isNumeric(int character) const {
    return u_getIntPropertyValue(firstCodePoint(character), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool IndexedText::isWhitespace(int character) const { return u_isUWhiteSpace(firstCodePoint(character)); }

}  // namespace tavrin
