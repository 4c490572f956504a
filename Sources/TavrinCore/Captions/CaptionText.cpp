#include "TavrinCore/Captions/CaptionText.h"

#include <unicode/brkiter.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

#include "TavrinCore/Privacy/TextTrimming.h"

namespace tavrin::CaptionText {

namespace {

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::unique_ptr<icu::BreakIterator> characters(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !iterator) {
        return nullptr;
    }
    iterator->setText(text);
    return iterator;
}

// One compiled pattern per thread: matchers are not shared between threads.
class Pattern {
public:
    explicit Pattern(const char* source) {
        UErrorCode status = U_ZERO_ERROR;
        pattern_.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(source), 0, status));
        if (U_FAILURE(status)) {
            pattern_.reset();
        }
    }
    std::unique_ptr<icu::RegexMatcher> matcher(const icu::UnicodeString& text) const {
        if (!pattern_) {
            return nullptr;
        }
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(text, status));
        return U_SUCCESS(status) ? std::move(matcher) : nullptr;
    }

private:
    std::unique_ptr<icu::RegexPattern> pattern_;
};

icu::UnicodeString replacingAll(const Pattern& pattern, const icu::UnicodeString& text) {
    const auto matcher = pattern.matcher(text);
    if (!matcher) {
        return text;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString result = matcher->replaceAll(icu::UnicodeString(), status);
    return U_SUCCESS(status) ? result : text;
}

}  // namespace

std::string trimmed(std::string_view text) {
    return utf8(TextTrimming::trimmed(unicode(text), TextTrimming::isSpaceTabOrLineBreak));
}

std::vector<std::string> words(std::string_view text) {
    const icu::UnicodeString source = unicode(text);
    std::vector<std::string> pieces;
    int32_t start = -1;
    for (int32_t i = 0; i < source.length(); i = source.moveIndex32(i, 1)) {
        const bool space = TextTrimming::isSpaceTabOrLineBreak(source.char32At(i));
        if (space && start >= 0) {
            pieces.push_back(utf8(icu::UnicodeString(source, start, i - start)));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    if (start >= 0) {
        pieces.push_back(utf8(icu::UnicodeString(source, start)));
    }
    return pieces;
}

std::size_t characterCount(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const icu::UnicodeString source = unicode(text);
    const auto iterator = characters(source);
    if (!iterator) {
        return static_cast<std::size_t>(source.countChar32());
    }
    std::size_t count = 0;
    iterator->first();
    while (iterator->next() != icu::BreakIterator::DONE) {
        ++count;
    }
    return count;
}

std::size_t utf16Length(std::string_view text) { return static_cast<std::size_t>(unicode(text).length()); }

std::string lastCharacter(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const icu::UnicodeString source = unicode(text);
    const auto iterator = characters(source);
    if (!iterator) {
        return utf8(icu::UnicodeString(source, source.moveIndex32(source.length(), -1)));
    }
    const int32_t end = iterator->last();
    const int32_t start = iterator->previous();
    return utf8(icu::UnicodeString(source, std::max(start, 0), end - std::max(start, 0)));
}

int syllables(std::string_view word) {
    thread_local const Pattern nonWord("[^\\w]");
    thread_local const Pattern silentEnding("(?:[^laeiouy]es|ed|[^laeiouy]e)$");
    thread_local const Pattern leadingY("^y");
    thread_local const Pattern vowels("[aeiouy]{1,2}");

    icu::UnicodeString letters = replacingAll(nonWord, unicode(word));
    if (letters.isEmpty()) {
        return 0;
    }
    letters.toLower(icu::Locale::getRoot());
    if (characterCount(utf8(letters)) < 4) {
        return 1;
    }
    letters = replacingAll(leadingY, replacingAll(silentEnding, letters));
    const auto matcher = vowels.matcher(letters);
    if (!matcher) {
        return 1;
    }
    int count = 0;
    UErrorCode status = U_ZERO_ERROR;
    while (matcher->find(status) && U_SUCCESS(status)) {
        ++count;
    }
    return std::max(count, 1);
}

}  // namespace tavrin::CaptionText
