// Detectors that recognise secrets by their context: values assigned to secret-sounding names, secret URL
// parameters, values under a secret label, private-key blocks and seed phrases.
#include <algorithm>
#include <cmath>

#include <unicode/locid.h>
#include <unicode/uchar.h>

#include "TavrinCore/Privacy/SensitiveText.h"
#include "TavrinCore/Privacy/TextTrimming.h"

namespace tavrin::SensitiveText {

namespace {

using SensitiveTextLists::WordSet;

constexpr std::string_view beginMarkerPattern = R"(-----BEGIN [A-Z0-9 ]*PRIVATE KEY(?: BLOCK)?-----)";
constexpr std::string_view seedTokenPattern = R"(\p{L}+|\d+)";
// Lines after a begin marker that a block without an end marker covers.
constexpr int longestKeyBlock = 100;
constexpr int longestLabelledValue = 200;
constexpr int seedPhraseWords = 12;

template <std::size_t N>
std::string joined(const std::array<std::string_view, N>& entries) {
    std::string result;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) {
            result += '|';
        }
        result += entries[i];
    }
    return result;
}

const std::string& assignmentPattern() {
    static const std::string pattern = R"((?<![A-Za-z0-9])(?:[A-Za-z0-9]+[_\-])*)" +
                                       SensitiveTextLists::secretLabelPattern() +
                                       R"((?![A-Za-z0-9])["']?\s*(?::=|=>|:|=)\s*(.*)$)";
    return pattern;
}

const std::string& markupPattern() {
    static const std::string pattern = R"(<(?:\w*)" + SensitiveTextLists::secretLabelPattern() + R"()>([^<]+)</)";
    return pattern;
}

const std::string& urlParameterPattern() {
    static const std::string pattern = [] {
        std::string built = R"([?&#;]\s?(?:)";
        for (std::size_t i = 0; i < SensitiveTextLists::urlParameters.size(); ++i) {
            if (i > 0) {
                built += '|';
            }
            for (const char c : SensitiveTextLists::urlParameters[i]) {
                if (std::string_view(R"(\^$.|?*+()[]{}-)").find(c) != std::string_view::npos) {
                    built += '\\';
                }
                built += c;
            }
        }
        built += R"()=([^&\s#"']{6,}))";
        return built;
    }();
    return pattern;
}

const std::string& labelPattern() {
    static const std::string pattern = R"(^[\p{L}0-9 _\-]{0,40}?(?<![A-Za-z0-9])(?:)" +
                                       joined(SensitiveTextLists::secretLabels) + R"()\s*[:=]?\s*$)";
    return pattern;
}

bool isPlaceholder(const icu::UnicodeString& value) {
    return TextMatching::matches(regex(SensitiveTextLists::placeholderPattern, true), value);
}

bool isUIText(const icu::UnicodeString& text) {
    return TextMatching::matches(regex(SensitiveTextLists::uiTextPattern(), true), text);
}

// Whether every unit of a character is one of the given ones.
bool madeOf(const IndexedText& text, int character, std::u16string_view units) {
    for (int32_t i = text.offset(character); i < text.offset(character + 1); ++i) {
        if (units.find(text.utf16().charAt(i)) == std::u16string_view::npos) {
            return false;
        }
    }
    return true;
}

bool isCharacter(const IndexedText& text, int character, char16_t unit) {
    return text.offset(character + 1) - text.offset(character) == 1 && text.utf16().charAt(text.offset(character)) == unit;
}

// Whether the last white-space-separated word of a value holds "?", "&" or "#": the value runs on into a URL or
// a query rather than ending in a secret.
bool endsInQueryWord(const IndexedText& text, CharRange value) {
    int end = value.end;
    while (end > value.start && text.isWhitespace(end - 1)) {
        --end;
    }
    for (int i = end - 1; i >= value.start && !text.isWhitespace(i); --i) {
        if (isCharacter(text, i, u'?') || isCharacter(text, i, u'&') || isCharacter(text, i, u'#')) {
            return true;
        }
    }
    return false;
}

Raw wholeLine(int index, const TextLine& line, const IndexedText& text, SensitiveKind kind) {
    const CharRange all{0, text.count()};
    return {index, 0, kind, text.string(all), box(all, line, text.count())};
}

bool nearEachOther(const Rect& a, const Rect& b) {
    const Rect sa = a.standardized();
    const Rect sb = b.standardized();
    return std::abs(sa.midY() - sb.midY()) <= 3 * std::max(sa.height(), sb.height());
}

void lowerCased(const IndexedText& text, CharRange range, std::string& out) {
    const icu::UnicodeString& units = text.utf16();
    const int32_t begin = text.offset(range.start);
    const int32_t end = text.offset(range.end);
    for (int32_t i = begin; i < end; ++i) {
        const char16_t c = units.charAt(i);
        if (c >= 0x80) {
            out.clear();
            text.characters(range).toLower(icu::Locale::getRoot()).toUTF8String(out);
            return;
        }
        out.push_back(static_cast<char>(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c));
    }
}

struct Token {
    int line = 0;
    CharRange range;
    bool isWord = false;
};

void flush(std::vector<Token>& run, const std::vector<TextLine>& lines, const std::vector<IndexedText>& texts,
           std::vector<Raw>& raws) {
    int words = 0;
    for (const Token& token : run) {
        words += token.isWord ? 1 : 0;
    }
    if (words >= seedPhraseWords) {
        // One find per line, from its first word to its last.
        const Token* first = nullptr;
        const Token* last = nullptr;
        const auto emit = [&] {
            if (first != nullptr) {
                const IndexedText& text = texts[static_cast<std::size_t>(first->line)];
                const CharRange range{first->range.start, last->range.end};
                raws.push_back({first->line, range.start, SensitiveKind::seedPhrase, text.string(range),
                                box(range, lines[static_cast<std::size_t>(first->line)], text.count())});
            }
            first = last = nullptr;
        };
        for (const Token& token : run) {
            if (first != nullptr && token.line != first->line) {
                emit();
            }
            if (token.isWord) {
                if (first == nullptr) {
                    first = &token;
                }
                last = &token;
            }
        }
        emit();
    }
    run.clear();
}

}  // namespace

std::optional<CharRange> trimmedValue(CharRange range, const IndexedText& text) {
    int start = range.start;
    int end = range.end;
    while (start < end && madeOf(text, start, u" \t\"'`<")) {
        ++start;
    }
    if (start >= end) {
        return std::nullopt;
    }
    while (end > start && madeOf(text, end - 1, u" \t\"'`,;>")) {
        --end;
    }
    if (end <= start) {
        return std::nullopt;
    }
    if (isPlaceholder(text.characters({start, end}))) {
        return std::nullopt;
    }
    return CharRange{start, end};
}

std::optional<CharRange> trimmedValue(CharRange range, std::string_view text) {
    return trimmedValue(range, IndexedText(text));
}

bool looksSecret(const IndexedText& value) {
    if (value.count() < 6) {
        return false;
    }
    bool onlyLetters = true;
    for (int i = 0; i < value.count(); ++i) {
        if (value.isWhitespace(i)) {
            return false;
        }
        onlyLetters = onlyLetters && value.isLetter(i);
    }
    return !onlyLetters || entropy(value, {0, value.count()}) >= 3.5;
}

bool looksSecret(std::string_view value) { return looksSecret(IndexedText(value)); }

std::vector<CharRange> inlineSecrets(const IndexedText& text) {
    std::vector<CharRange> found;
    for (const std::string* pattern : {&markupPattern(), &assignmentPattern()}) {
        for (const CharRange& value : captures(*pattern, text)) {
            if (endsInQueryWord(text, value)) {
                continue;
            }
            if (const auto trimmed = trimmedValue(value, text)) {
                found.push_back(*trimmed);
            }
        }
    }
    return found;
}

std::vector<CharRange> urlTokens(const IndexedText& text) { return captures(urlParameterPattern(), text); }

std::vector<CharRange> inlineSecrets(std::string_view text) { return inlineSecrets(IndexedText(text)); }
std::vector<CharRange> urlTokens(std::string_view text) { return urlTokens(IndexedText(text)); }

std::vector<Raw> labelledValues(const std::vector<TextLine>& lines, const std::vector<IndexedText>& texts) {
    std::vector<Raw> raws;
    if (lines.size() < 2) {
        return raws;
    }
    const icu::RegexPattern* label = regex(labelPattern(), true);
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const IndexedText value(TextTrimming::trimmed(texts[k].utf16(), &TextTrimming::isSpaceOrTab));
        if (value.count() == 0 || value.count() > longestLabelledValue) {
            continue;
        }
        if (!nearEachOther(lines[k - 1].box, lines[k].box) || !looksSecret(value)) {
            continue;
        }
        const icu::UnicodeString labelText = TextTrimming::trimmed(texts[k - 1].utf16(), &TextTrimming::isSpaceOrTab);
        if (!TextMatching::matches(label, labelText) || isUIText(labelText)) {
            continue;
        }
        if (isUIText(value.utf16()) || isPlaceholder(value.utf16())) {
            continue;
        }
        raws.push_back(wholeLine(static_cast<int>(k), lines[k], texts[k], SensitiveKind::secret));
    }
    return raws;
}

std::vector<Raw> privateKeyBlocks(const std::vector<TextLine>& lines, const std::vector<IndexedText>& texts) {
    std::vector<Raw> raws;
    const icu::RegexPattern* beginMarker = regex(beginMarkerPattern, false);
    const auto hasEndMarker = [&](std::size_t i) { return texts[i].utf16().indexOf(u"-----END") >= 0; };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto markers = TextMatching::ranges(beginMarker, texts[i]);
        if (markers.empty()) {
            continue;
        }
        const CharRange marker = markers.front();
        raws.push_back({static_cast<int>(i), marker.start, SensitiveKind::privateKey, texts[i].string(marker),
                        box(marker, lines[i], texts[i].count())});
        if (hasEndMarker(i)) {
            continue;
        }
        for (std::size_t j = i + 1; j < lines.size() && j <= i + longestKeyBlock; ++j) {
            raws.push_back(wholeLine(static_cast<int>(j), lines[j], texts[j], SensitiveKind::privateKey));
            if (hasEndMarker(j)) {
                break;
            }
        }
    }
    return raws;
}

std::vector<Raw> seedPhrases(const std::vector<TextLine>& lines, const std::vector<IndexedText>& texts,
                             const WordSet& words) {
    std::vector<Raw> raws;
    if (words.empty()) {
        return raws;
    }
    const icu::RegexPattern* tokenPattern = regex(seedTokenPattern, false);
    std::vector<Token> run;
    std::string lowered;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (const CharRange& range : TextMatching::ranges(tokenPattern, texts[i])) {
            const int line = static_cast<int>(i);
            if (texts[i].isNumeric(range.start)) {
                run.push_back({line, range, false});
                continue;
            }
            lowered.clear();
            lowerCased(texts[i], range, lowered);
            if (words.contains(lowered)) {
                run.push_back({line, range, true});
            } else {
                flush(run, lines, texts, raws);
            }
        }
    }
    flush(run, lines, texts, raws);
    std::stable_sort(raws.begin(), raws.end(), [](const Raw& a, const Raw& b) {
        return a.line != b.line ? a.line < b.line : a.start < b.start;
    });
    return raws;
}

std::vector<Raw> labelledValues(const std::vector<TextLine>& lines) { return labelledValues(lines, indexedLines(lines)); }

std::vector<Raw> privateKeyBlocks(const std::vector<TextLine>& lines) {
    return privateKeyBlocks(lines, indexedLines(lines));
}

std::vector<Raw> seedPhrases(const std::vector<TextLine>& lines) {
    return seedPhrases(lines, indexedLines(lines), SensitiveTextLists::bip39Words());
}

}  // namespace tavrin::SensitiveText
