#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tavrin {

// The word and label lists of the secret detectors. Entries are pattern fragments, joined with "|".
namespace SensitiveTextLists {

using WordSet = std::unordered_set<std::string>;

extern const std::array<std::string_view, 34> secretLabels;
// Labels too common to stand alone; used in assignments only, never as the label of a value line.
extern const std::array<std::string_view, 9> ambiguousLabels;
// A text that is exactly one of these is a control's caption, not a value.
extern const std::array<std::string_view, 18> uiWords;
// A text that starts with one of these is metadata, not a label.
extern const std::array<std::string_view, 5> uiPrefixes;
// Query parameters whose values are secrets.
extern const std::array<std::string_view, 26> urlParameters;

// Values that are templates, keywords, references, comments, type names, captions or masks rather than secrets.
extern const std::string_view placeholderPattern;

// Every secret and ambiguous label as one alternation group.
std::string secretLabelPattern();
// Exactly one caption word or a one- or two-digit number, or a text starting with a metadata word.
const std::string& uiTextPattern();

// The BIP-39 English word list, read once from the "Privacy" resources; empty when it is missing.
const WordSet& bip39Words();
// Reads "bip39-english.txt" from a resource folder. Logs the one privacy error line and gives an empty set when
// the folder is absent or the file cannot be read as UTF-8.
WordSet loadBIP39Words(const std::optional<std::filesystem::path>& folder);

}  // namespace SensitiveTextLists

}  // namespace tavrin
