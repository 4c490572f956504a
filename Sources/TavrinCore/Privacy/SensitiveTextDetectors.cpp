// Detectors that recognise sensitive text by its shape: e-mail addresses, phone numbers, card numbers, IBANs,
// social security numbers, service keys, random tokens, and the user's own phrases.
#include <array>
#include <cmath>
#include <map>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include "TavrinCore/Privacy/PhoneNumberFinder.h"
#include "TavrinCore/Privacy/SensitiveText.h"
#include "TavrinCore/Privacy/TextTrimming.h"

namespace tavrin::SensitiveText {

namespace {

constexpr std::string_view emailPattern =
    R"((?<![A-Za-z0-9._%+\-])[A-Za-z0-9._%+\-]+@[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)*\.[A-Za-z]{2,})";
constexpr std::string_view cardPattern = R"((?<![\d])(?:\d[ -]?){12,18}\d(?![\d]))";
constexpr std::string_view ibanPattern =
    R"((?<![A-Z0-9])[A-Z]{2}\d{2}(?: ?[A-Z0-9]{4}){2,7}(?: ?[A-Z0-9]{1,3})?(?![A-Z0-9]))";
constexpr std::string_view ssnPattern = R"((?<![\d\-])\d{3}-\d{2}-\d{4}(?![\d\-]))";
constexpr std::string_view tokenPattern = R"([A-Za-z0-9+/_\-=]{32,})";

// Key formats of well-known services, matched case-sensitively in this order.
constexpr std::array<std::string_view, 9> keyPatterns = {
    // Secret keys of a payment service, live and test mode.
    R"((?<![A-Za-z0-9_])sk_(?:live|test)_[A-Za-z0-9]{24,})",
    // API keys of an AI service.
    R"((?<![A-Za-z0-9_])sk-[A-Za-z0-9_\-]{20,})",
    // Access, OAuth, user-to-server, server-to-server and refresh tokens of a code-hosting service.
    R"((?<![A-Za-z0-9_])gh[pousr]_[A-Za-z0-9]{36,})",
    // Its fine-grained personal access tokens.
    R"((?<![A-Za-z0-9_])github_pat_[A-Za-z0-9_]{22,})",
    // Long-term and temporary access-key ids of a cloud provider.
    R"((?<![A-Z0-9])(?:AKIA|ASIA)[A-Z0-9]{16}(?![A-Z0-9]))",
    // API keys of a cloud platform.
    R"((?<![A-Za-z0-9_])AIza[0-9A-Za-z_\-]{35})",
    // Tokens of a chat service.
    R"((?<![A-Za-z0-9_])xox[baprs]-[A-Za-z0-9\-]{10,})",
    // JSON Web Tokens.
    R"((?<![A-Za-z0-9_\-])eyJ[A-Za-z0-9_\-]+\.[A-Za-z0-9_\-]+\.[A-Za-z0-9_\-]+)",
    // Secret keys of a file-encryption tool.
    R"(AGE-SECRET-KEY-1[A-Z0-9]{20,})",
};

// Shapes a phone-number candidate must not have: a date, a social security number, an IPv4 address, a clock time.
constexpr std::array<std::string_view, 4> notPhone = {
    R"(^\d{4}-\d{2}-\d{2}$)",
    R"(^\d{3}-\d{2}-\d{4}$)",
    R"(^\d{1,3}(?:\.\d{1,3}){3}$)",
    R"(^\d{1,2}:\d{2}(?::\d{2})?$)",
};

int digitValue(const IndexedText& text, int character) {
    return u_charDigitValue(text.firstCodePoint(character));
}

bool isFullStop(const IndexedText& text, int character) {
    return text.offset(character + 1) - text.offset(character) == 1 && text.utf16().charAt(text.offset(character)) == u'.';
}

// The value of the decimal digits of a range (at most 9 of them).
int number(const IndexedText& text, int start, int end) {
    int value = 0;
    for (int i = start; i < end; ++i) {
        value = value * 10 + std::max(0, digitValue(text, i));
    }
    return value;
}

// A text folded for case- and accent-blind search, with the place in the original of each folded unit.
struct FoldedText {
    icu::UnicodeString units;
    // UTF-16 span in the original of the code point each unit came from, accents following it included.
    std::vector<int32_t> from;
    std::vector<int32_t> to;
    // Whether a unit begins, or ends, the fold of its code point: matches may not cut a fold in two.
    std::vector<bool> beginsFold;
    std::vector<bool> endsFold;
};

FoldedText folded(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* decomposition = icu::Normalizer2::getNFDInstance(status);
    FoldedText result;
    const int32_t length = text.length();
    for (int32_t i = 0; i < length;) {
        const UChar32 c = text.char32At(i);
        const int32_t next = text.moveIndex32(i, 1);
        if (c < 0x80) {
            result.units.append(static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
            result.from.push_back(i);
            result.to.push_back(next);
            result.beginsFold.push_back(true);
            result.endsFold.push_back(true);
            i = next;
            continue;
        }
        // Decomposed, without its accents, case-folded.
        icu::UnicodeString pieces;
        icu::UnicodeString decomposed;
        if (U_SUCCESS(status) && decomposition != nullptr && decomposition->getDecomposition(c, decomposed)) {
            for (int32_t k = 0; k < decomposed.length(); k = decomposed.moveIndex32(k, 1)) {
                const UChar32 part = decomposed.char32At(k);
                if (u_charType(part) != U_NON_SPACING_MARK) {
                    pieces.append(part);
                }
            }
        } else if (u_charType(c) != U_NON_SPACING_MARK) {
            pieces.append(c);
        }
        pieces.foldCase();
        if (pieces.isEmpty()) {
            // An accent on its own belongs to the unit before it.
            if (!result.to.empty()) {
                result.to.back() = next;
            }
        } else {
            for (int32_t k = 0; k < pieces.length(); ++k) {
                result.units.append(pieces.charAt(k));
                result.from.push_back(i);
                result.to.push_back(next);
                result.beginsFold.push_back(k == 0);
                result.endsFold.push_back(k + 1 == pieces.length());
            }
        }
        i = next;
    }
    return result;
}

}  // namespace

std::vector<CharRange> emails(const IndexedText& text) { return TextMatching::ranges(regex(emailPattern, false), text); }

std::vector<CharRange> phones(const IndexedText& text) {
    std::vector<CharRange> found;
    const PhoneNumberFinder* finder = PhoneNumberFinder::shared();
    if (finder == nullptr || text.count() == 0) {
        return found;
    }
    const PhoneNumberFinder::Candidates candidates = finder->candidates(text.utf16());
    if (!candidates.complete) {
        // Numbers past where the search stopped were never looked for: the whole line is covered instead.
        return {CharRange{0, text.count()}};
    }
    for (const auto& [begin, end] : candidates.spans) {
        const auto range = text.range(begin, end);
        if (!range) {
            continue;
        }
        int digits = 0;
        for (int i = range->start; i < range->end; ++i) {
            digits += text.isNumeric(i) ? 1 : 0;
        }
        if (digits < 7 || digits > 15) {
            continue;
        }
        const icu::UnicodeString candidate = text.characters(*range);
        bool shaped = false;
        for (const std::string_view shape : notPhone) {
            shaped = shaped || TextMatching::matches(regex(shape, true), candidate);
        }
        if (shaped) {
            continue;
        }
        const int before = range->start - 1;
        if (before >= 0 && (text.isNumeric(before) || isFullStop(text, before))) {
            continue;
        }
        const int after = range->end;
        if (after < text.count() &&
            (text.isNumeric(after) || (isFullStop(text, after) && after + 1 < text.count() && text.isNumeric(after + 1)))) {
            continue;
        }
        found.push_back(*range);
    }
    return found;
}

std::vector<CharRange> cards(const IndexedText& text) {
    std::vector<CharRange> found;
    std::vector<int> digits;
    for (const CharRange& range : TextMatching::ranges(regex(cardPattern, false), text)) {
        digits.clear();
        for (int i = range.start; i < range.end; ++i) {
            if (text.isNumeric(i)) {
                digits.push_back(digitValue(text, i));
            }
        }
        if (digits.size() >= 13 && digits.size() <= 19 && luhnValid(digits)) {
            found.push_back(range);
        }
    }
    return found;
}

std::vector<CharRange> ibans(const IndexedText& text) {
    std::vector<CharRange> found;
    for (const CharRange& range : TextMatching::ranges(regex(ibanPattern, false), text)) {
        std::string compact;
        for (int i = range.start; i < range.end; ++i) {
            const UChar32 c = text.firstCodePoint(i);
            if (c == u' ') {
                continue;
            }
            // Anything beyond ASCII fails the check below; keep its place so the length stays in characters.
            compact.push_back(c < 0x80 && text.offset(i + 1) - text.offset(i) == 1 ? static_cast<char>(c) : '?');
        }
        if (compact.size() >= 15 && compact.size() <= 34 && ibanChecksumValid(compact)) {
            found.push_back(range);
        }
    }
    return found;
}

std::vector<CharRange> ssns(const IndexedText& text) {
    std::vector<CharRange> found;
    for (const CharRange& range : TextMatching::ranges(regex(ssnPattern, false), text)) {
        // Three digits, a hyphen, two digits, a hyphen, four digits, one character each.
        const int area = number(text, range.start, range.start + 3);
        const int group = number(text, range.start + 4, range.start + 6);
        const int serial = number(text, range.start + 7, range.start + 11);
        if (area != 0 && area != 666 && area < 900 && group != 0 && serial != 0) {
            found.push_back(range);
        }
    }
    return found;
}

std::vector<CharRange> apiKeys(const IndexedText& text) {
    std::vector<CharRange> found;
    for (const std::string_view pattern : keyPatterns) {
        const auto matches = TextMatching::ranges(regex(pattern, false), text);
        found.insert(found.end(), matches.begin(), matches.end());
    }
    return found;
}

std::vector<CharRange> highEntropyTokens(const IndexedText& text) {
    std::vector<CharRange> found;
    for (const CharRange& range : TextMatching::ranges(regex(tokenPattern, false), text)) {
        // The pattern admits ASCII only, one unit per character.
        bool hasNumber = false;
        bool hasLetter = false;
        const icu::UnicodeString& units = text.utf16();
        for (int32_t i = text.offset(range.start); i < text.offset(range.end) && !(hasNumber && hasLetter); ++i) {
            const char16_t c = units.charAt(i);
            hasNumber = hasNumber || (c >= u'0' && c <= u'9');
            hasLetter = hasLetter || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        }
        if (hasNumber && hasLetter && entropy(text, range) >= 3.5) {
            found.push_back(range);
        }
    }
    return found;
}

std::vector<CharRange> customMatches(const IndexedText& text, const std::vector<std::string>& phrases) {
    std::vector<CharRange> found;
    if (text.count() == 0 || phrases.empty()) {
        return found;
    }
    const FoldedText haystack = folded(text.utf16());
    for (const std::string& phrase : phrases) {
        const icu::UnicodeString needle =
            folded(TextTrimming::trimmed(icu::UnicodeString::fromUTF8(phrase), &TextTrimming::isSpaceTabOrLineBreak))
                .units;
        if (needle.isEmpty()) {
            continue;
        }
        for (int32_t at = haystack.units.indexOf(needle); at >= 0; at = haystack.units.indexOf(needle, at + needle.length())) {
            const int32_t last = at + needle.length() - 1;
            if (!haystack.beginsFold[static_cast<std::size_t>(at)] || !haystack.endsFold[static_cast<std::size_t>(last)]) {
                continue;
            }
            const auto range = text.range(haystack.from[static_cast<std::size_t>(at)], haystack.to[static_cast<std::size_t>(last)]);
            if (!range) {
                continue;
            }
            const bool wordBefore = range->start > 0 && (text.isLetter(range->start - 1) || text.isNumeric(range->start - 1));
            const bool wordAfter = range->end < text.count() && (text.isLetter(range->end) || text.isNumeric(range->end));
            if (!wordBefore && !wordAfter) {
                found.push_back(*range);
            }
        }
    }
    return found;
}

bool luhnValid(const std::vector<int>& digits) {
    int sum = 0;
    bool doubled = false;
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        int value = *digit;
        if (doubled) {
            value *= 2;
            if (value > 9) {
                value -= 9;
            }
        }
        sum += value;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

bool ibanChecksumValid(std::string_view compact) {
    if (compact.empty()) {
        return false;
    }
    const std::size_t pivot = std::min<std::size_t>(4, compact.size());
    int remainder = 0;
    for (std::size_t k = 0; k < compact.size(); ++k) {
        const char c = compact[(k + pivot) % compact.size()];
        if (c >= '0' && c <= '9') {
            remainder = (remainder * 10 + (c - '0')) % 97;
        } else if (c >= 'A' && c <= 'Z') {
            remainder = (remainder * 100 + (c - 'A' + 10)) % 97;
        } else {
            return false;
        }
    }
    return remainder == 1;
}

double entropy(const IndexedText& text, CharRange range) {
    const int n = range.length();
    if (n <= 0) {
        return 0;
    }
    // Characters that are one ASCII unit are counted in a table, the rest by their text.
    std::array<int, 128> asciiCounts{};
    std::map<icu::UnicodeString, int> otherCounts;
    const icu::UnicodeString& units = text.utf16();
    for (int i = range.start; i < range.end; ++i) {
        const int32_t offset = text.offset(i);
        if (text.offset(i + 1) - offset == 1 && units.charAt(offset) < 0x80) {
            ++asciiCounts[units.charAt(offset)];
        } else {
            ++otherCounts[text.characters({i, i + 1})];
        }
    }
    double bits = 0;
    const auto add = [&](int count) {
        if (count > 0) {
            const double p = static_cast<double>(count) / n;
            bits -= p * std::log2(p);
        }
    };
    for (const int count : asciiCounts) {
        add(count);
    }
    for (const auto& [character, count] : otherCounts) {
        add(count);
    }
    return bits;
}

double entropy(std::string_view text) {
    const IndexedText indexed(text);
    return entropy(indexed, {0, indexed.count()});
}

std::vector<CharRange> emails(std::string_view text) { return emails(IndexedText(text)); }
std::vector<CharRange> phones(std::string_view text) { return phones(IndexedText(text)); }
std::vector<CharRange> cards(std::string_view text) { return cards(IndexedText(text)); }
std::vector<CharRange> ibans(std::string_view text) { return ibans(IndexedText(text)); }
std::vector<CharRange> ssns(std::string_view text) { return ssns(IndexedText(text)); }
std::vector<CharRange> apiKeys(std::string_view text) { return apiKeys(IndexedText(text)); }
std::vector<CharRange> highEntropyTokens(std::string_view text) { return highEntropyTokens(IndexedText(text)); }
std::vector<CharRange> customMatches(std::string_view text, const std::vector<std::string>& phrases) {
    return customMatches(IndexedText(text), phrases);
}

}  // namespace tavrin::SensitiveText
