#include "TavrinCore/Screenshot/FileNameTemplate.h"

#include <algorithm>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "TavrinCore/Platform/FileSystem.h"
#include "TavrinCore/Screenshot/ShotRandom.h"

namespace tavrin {

namespace {

std::string formattedDate(std::chrono::system_clock::time_point date, const char* pattern, bool utc) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(icu::UnicodeString::fromUTF8(pattern), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) {
        return {};
    }
    if (utc) {
        formatter.adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
    }
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    icu::UnicodeString text;
    formatter.format(static_cast<UDate>(milliseconds), text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

// Control characters of outside text (window titles, application names) would make awkward file names.
std::string withoutControls(std::string_view text) {
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
    icu::UnicodeString cleaned;
    for (int32_t index = 0; index < unicode.length();) {
        const UChar32 c = unicode.char32At(index);
        index += U16_LENGTH(c);
        if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) {
            cleaned.append(static_cast<UChar>('-'));
        } else {
            cleaned.append(c);
        }
    }
    std::string result;
    cleaned.toUTF8String(result);
    return result;
}

bool isTrimmed(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x85 || c == 0xa0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f ||
           c == 0x3000;
}

std::string trimmed(std::string_view text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
    int32_t start = 0;
    int32_t end = unicode.length();
    while (start < end && isTrimmed(static_cast<char32_t>(unicode.char32At(start)))) {
        start += U16_LENGTH(unicode.char32At(start));
    }
    while (end > start) {
        const int32_t last = unicode.moveIndex32(end, -1);
        if (!isTrimmed(static_cast<char32_t>(unicode.char32At(last)))) {
            break;
        }
        end = last;
    }
    std::string result;
    unicode.tempSubStringBetween(start, end).toUTF8String(result);
    return result;
}

bool isLineBreak(char c) {
    return c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string withoutLineBreaks(std::string_view text) {
    std::string result;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char c = text[index];
        if (isLineBreak(c)) {
            continue;
        }
        // U+0085 is C2 85; U+2028 and U+2029 are E2 80 A8 and E2 80 A9.
        if (static_cast<unsigned char>(c) == 0xc2 && index + 1 < text.size() &&
            static_cast<unsigned char>(text[index + 1]) == 0x85) {
            ++index;
            continue;
        }
        if (static_cast<unsigned char>(c) == 0xe2 && index + 2 < text.size() &&
            static_cast<unsigned char>(text[index + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[index + 2]) == 0xa8 ||
             static_cast<unsigned char>(text[index + 2]) == 0xa9)) {
            index += 2;
            continue;
        }
        result.push_back(c);
    }
    return result;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

const std::vector<std::string>& FileNameTemplate::defaultTokens() {
    static const std::vector<std::string> tokens{"Tavrin ", "%y", "-", "%m", "-", "%d",
                                                 " at ",    "%H", ".", "%M", ".", "%S"};
    return tokens;
}

const std::set<std::string, std::less<>>& FileNameTemplate::placeholders() {
    static const std::set<std::string, std::less<>> all{"%y", "%m", "%n", "%d", "%w", "%H", "%M",
                                                        "%S", "%p", "%r", "%a", "%t", "%i"};
    return all;
}

bool FileNameTemplate::isPlaceholder(std::string_view token) {
    return placeholders().contains(token);
}

std::string FileNameTemplate::defaultRandom() {
    return ShotRandom::alphanumeric(8);
}

std::string FileNameTemplate::sanitise(std::string_view name) {
    std::string result(name);
    std::replace(result.begin(), result.end(), '/', '-');
    std::replace(result.begin(), result.end(), ':', '-');
    return result;
}

std::string FileNameTemplate::name(std::chrono::system_clock::time_point date,
                                   const std::optional<std::string>& appName,
                                   const std::optional<std::string>& windowTitle,
                                   const std::function<std::int64_t()>& nextIncrement,
                                   const std::function<std::string()>& random) const {
    const bool twelveHour = std::find(tokens.begin(), tokens.end(), "%p") != tokens.end();
    std::string joined;
    for (const std::string& token : tokens) {
        if (token == "%y") {
            joined += formattedDate(date, "yyyy", utc);
        } else if (token == "%m") {
            joined += formattedDate(date, "MM", utc);
        } else if (token == "%n") {
            joined += formattedDate(date, "MMMM", utc);
        } else if (token == "%d") {
            joined += formattedDate(date, "dd", utc);
        } else if (token == "%w") {
            joined += formattedDate(date, "EEEE", utc);
        } else if (token == "%H") {
            joined += formattedDate(date, twelveHour ? "hh" : "HH", utc);
        } else if (token == "%M") {
            joined += formattedDate(date, "mm", utc);
        } else if (token == "%S") {
            joined += formattedDate(date, "ss", utc);
        } else if (token == "%p") {
            joined += formattedDate(date, "a", utc);
        } else if (token == "%r") {
            joined += withoutControls(random());
        } else if (token == "%a") {
            joined += withoutControls(appName.value_or("Tavrin"));
        } else if (token == "%t") {
            joined += withoutControls(windowTitle.value_or(""));
        } else if (token == "%i") {
            std::string number = std::to_string(nextIncrement());
            if (number.size() < 6) {
                number.insert(0, 6 - number.size(), '0');
            }
            joined += number;
        } else {
            joined += token;
        }
    }
    return truncated(trimmed(sanitise(joined)), maxLength, maxBytes);
}

std::string FileNameTemplate::truncated(std::string_view text, std::size_t characters, std::size_t bytes) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
    if (U_FAILURE(status) || !breaks) {
        return std::string(text.substr(0, std::min(text.size(), bytes)));
    }
    breaks->setText(unicode);
    std::string result;
    std::size_t count = 0;
    int32_t start = breaks->first();
    for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next()) {
        if (count == characters) {
            break;
        }
        std::string piece;
        unicode.tempSubStringBetween(start, end).toUTF8String(piece);
        if (result.size() + piece.size() > bytes) {
            break;
        }
        result += piece;
        ++count;
    }
    return result;
}

std::vector<std::string> FileNameTemplate::normalised(const std::vector<std::string>& tokens) {
    std::vector<std::string> result;
    bool lastIsLiteral = false;
    for (const std::string& token : tokens) {
        if (isPlaceholder(token)) {
            result.push_back(token);
            lastIsLiteral = false;
            continue;
        }
        std::string literal = withoutLineBreaks(token);
        if (literal.empty()) {
            continue;
        }
        if (lastIsLiteral) {
            result.back() += literal;
        } else {
            result.push_back(std::move(literal));
            lastIsLiteral = true;
        }
    }
    return result;
}

std::filesystem::path FileNameTemplate::unique(std::string_view base, std::string_view ext,
                                               const std::filesystem::path& folder) {
    const auto candidate = [&](const std::string& suffix) {
        const std::size_t tail = suffix.size() + 1 + ext.size();
        const std::size_t room = tail < maxFileNameBytes ? maxFileNameBytes - tail : 0;
        std::string name = base.size() > room ? truncated(base, base.size(), room) : std::string(base);
        return folder / (name + suffix + "." + std::string(ext));
    };
    std::filesystem::path path = candidate("");
    for (std::int64_t number = 2; FileSystem::entryExists(path); ++number) {
        path = candidate(" " + std::to_string(number));
    }
    return path;
}

std::string FileNameTemplate::retinaName(std::string_view name, double factor, bool suffix) {
    if (!suffix || factor < 2 || endsWith(name, "@2x") || endsWith(name, "@3x")) {
        return std::string(name);
    }
    return std::string(name) + (factor >= 3 ? "@3x" : "@2x");
}

std::optional<double> FileNameTemplate::retinaFactor(std::string_view name) {
    if (endsWith(name, "@2x")) {
        return 2.0;
    }
    if (endsWith(name, "@3x")) {
        return 3.0;
    }
    return std::nullopt;
}

std::string FileNameTemplate::strippingRetina(std::string_view name) {
    if (retinaFactor(name)) {
        return std::string(name.substr(0, name.size() - 3));
    }
    return std::string(name);
}

}  // namespace tavrin
