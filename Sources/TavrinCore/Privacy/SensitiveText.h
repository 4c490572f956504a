#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/regex.h>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Privacy/IndexedText.h"
#include "TavrinCore/Privacy/SensitiveKind.h"
#include "TavrinCore/Privacy/SensitiveTextLists.h"
#include "TavrinCore/Privacy/TextLine.h"
#include "TavrinCore/Privacy/TextMatching.h"

namespace tavrin {

// One find of sensitive text in one picture: the text exactly as read and the rectangle to cover.
struct TextFind {
    SensitiveKind kind = SensitiveKind::custom;
    std::string text;
    Rect box;

    bool operator==(const TextFind&) const = default;
};

// Finds sensitive text in the lines read from one picture. Stateless and safe on any thread. Character offsets
// and ranges count user-perceived characters. Nothing here logs, stores or reports the text it looks at.
namespace SensitiveText {

// The version of the detection rules.
inline constexpr int version = 1;

// A find before overlapping finds are resolved.
struct Raw {
    // Index of the line in the list given to the pass.
    int line = 0;
    // Offset of the find's first character in that line (0 for whole-line finds).
    int start = 0;
    SensitiveKind kind = SensitiveKind::custom;
    std::string text;
    Rect box;

    bool operator==(const Raw&) const = default;
};

// Runs every detector over the lines of one picture and resolves overlaps.
std::vector<TextFind> find(const std::vector<TextLine>& lines, const std::vector<std::string>& customPhrases);

// The rectangle of a range of a line: the union of its character boxes when the line has a usable box for each
// character, else the matching slice of the line's box.
Rect box(CharRange range, const TextLine& line);
Rect box(CharRange range, const TextLine& line, int characterCount);

// Sorts by line and start (stably) and drops every find lying within another's box grown by half a pixel; of
// finds each lying within the other's grown box the first stays.
std::vector<Raw> dropContained(std::vector<Raw> raws);

// A compiled pattern from the process-wide cache; absent when it does not compile.
const icu::RegexPattern* regex(std::string_view pattern, bool caseInsensitive);
// The ranges of capture group 1 of every match of a pattern, compiled case-insensitively.
std::vector<CharRange> captures(std::string_view pattern, std::string_view text);
std::vector<CharRange> captures(std::string_view pattern, const IndexedText& text);

// Detectors of one line's text, returning the ranges of their finds in match order.
std::vector<CharRange> emails(std::string_view text);
std::vector<CharRange> phones(std::string_view text);
std::vector<CharRange> cards(std::string_view text);
std::vector<CharRange> ibans(std::string_view text);
std::vector<CharRange> ssns(std::string_view text);
std::vector<CharRange> apiKeys(std::string_view text);
std::vector<CharRange> highEntropyTokens(std::string_view text);
std::vector<CharRange> customMatches(std::string_view text, const std::vector<std::string>& phrases);
std::vector<CharRange> inlineSecrets(std::string_view text);
std::vector<CharRange> urlTokens(std::string_view text);

std::vector<CharRange> emails(const IndexedText& text);
std::vector<CharRange> phones(const IndexedText& text);
std::vector<CharRange> cards(const IndexedText& text);
std::vector<CharRange> ibans(const IndexedText& text);
std::vector<CharRange> ssns(const IndexedText& text);
std::vector<CharRange> apiKeys(const IndexedText& text);
std::vector<CharRange> highEntropyTokens(const IndexedText& text);
std::vector<CharRange> customMatches(const IndexedText& text, const std::vector<std::string>& phrases);
std::vector<CharRange> inlineSecrets(const IndexedText& text);
std::vector<CharRange> urlTokens(const IndexedText& text);

// Detectors of the whole list of lines, for what spans lines.
std::vector<Raw> labelledValues(const std::vector<TextLine>& lines);
std::vector<Raw> privateKeyBlocks(const std::vector<TextLine>& lines);
std::vector<Raw> seedPhrases(const std::vector<TextLine>& lines);

// The texts of lines, indexed by character.
std::vector<IndexedText> indexedLines(const std::vector<TextLine>& lines);
// The same over lines already indexed (texts[i] holds lines[i].text).
std::vector<Raw> labelledValues(const std::vector<TextLine>& lines, const std::vector<IndexedText>& texts);
std::vector<Raw> privateKeyBlocks(const std::vector<TextLine>& lines, const std::vector<IndexedText>& texts);
std::vector<Raw> seedPhrases(const std::vector<TextLine>& lines, const std::vector<IndexedText>& texts,
                             const SensitiveTextLists::WordSet& words);

// The Luhn check over digits in reading order, the last being the check digit.
bool luhnValid(const std::vector<int>& digits);
// The MOD 97-10 check of an IBAN written without spaces.
bool ibanChecksumValid(std::string_view compact);
// Shannon entropy in bits per character.
double entropy(std::string_view text);
double entropy(const IndexedText& text, CharRange range);

// A value range without surrounding quotes, spaces and separators; absent when nothing is left or what is left
// is a placeholder rather than a secret.
std::optional<CharRange> trimmedValue(CharRange range, std::string_view text);
std::optional<CharRange> trimmedValue(CharRange range, const IndexedText& text);
// At least 6 characters without white space, and either not only letters or letters of high entropy.
bool looksSecret(std::string_view value);
bool looksSecret(const IndexedText& value);

}  // namespace SensitiveText

}  // namespace tavrin
