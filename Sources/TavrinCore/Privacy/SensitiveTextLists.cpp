#include "TavrinCore/Privacy/SensitiveTextLists.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include "TavrinCore/Platform/BundledResources.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Privacy/PrivacyLog.h"
#include "TavrinCore/Privacy/TextTrimming.h"

namespace tavrin::SensitiveTextLists {

const std::array<std::string_view, 34> secretLabels = {
    "pass(?:word|wd|phrase|code)?",
    "passwort",
    "pwd",
    "pin",
    "secret",
    "token",
    "api[_ -]?key",
    "apikey",
    "credentials?",
    "dsn",
    "mnemonic",
    "session[_ -]id",
    "sessid",
    "(?:access|refresh|api|auth|bearer|id) token",
    "secret key",
    "otp",
    "bearer",
    "connection[_ -]?string",
    "security code",
    "cvc",
    "cvv",
    "one-time(?: code)?",
    "verification code",
    "totp",
    "2fa",
    "recovery (?:codes?|phrase)",
    "seed(?: phrase)?",
    "account number",
    "routing(?: number)?",
    "database url",
    "webhook",
    "private key",
    "access key",
    "signing key",
};

const std::array<std::string_view, 9> ambiguousLabels = {
    "key", "session", "auth", "pin", "sid", "token", "salt", "cookie", "signature",
};

const std::array<std::string_view, 18> uiWords = {
    "reveal", "show", "hide", "copy", "copied", "roll key", "rotate", "edit", "delete",
    "remove", "regenerate", "live", "test", "active", "new", "beta", "required", "optional",
};

const std::array<std::string_view, 5> uiPrefixes = {"created", "last used", "updated", "rotated", "expires"};

const std::array<std::string_view, 26> urlParameters = {
    "access_token", "refresh_token", "id_token", "token", "authToken", "api_key", "apikey",
    "api-key", "key", "appid", "sig", "signature", "x-amz-signature", "x-amz-credential",
    "x-amz-security-token", "x-goog-signature", "secret", "client_secret", "password", "pwd",
    "pass", "code", "jwt", "auth", "session", "sid",
};

const std::string_view placeholderPattern =
    R"(^(?:your[_\- ].*|.*replace_?me.*|.*_here|changeme|null|none|nil|true|false|undefined|\d{1,3}|)"
    R"((?-i:[A-Z][A-Z0-9]*_[A-Z0-9_]+)|!vault.*|var\.\S+|process\.env.*|os\.environ.*|settings\.\S+|)"
    R"(credentials\.\S+|#.*|//.*|show|hidden|copy|reveal|regenerate|string;?|number|boolean|any|object|)"
    R"(required|optional|\$\{?\w+\}?|[•*·●.\-\u2022]+)$)";

namespace {

template <std::size_t N>
void appendJoined(std::string& out, const std::array<std::string_view, N>& entries) {
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) {
            out += '|';
        }
        out += entries[i];
    }
}

constexpr std::string_view missingWordListMessage = "BIP-39 word list missing: seed phrases won't be spotted";

WordSet missingWordList() {
    qCCritical(privacyLog, "%s", missingWordListMessage.data());
    return {};
}

}  // namespace

std::string secretLabelPattern() {
    std::string pattern = "(?:";
    appendJoined(pattern, secretLabels);
    pattern += '|';
    appendJoined(pattern, ambiguousLabels);
    pattern += ')';
    return pattern;
}

const std::string& uiTextPattern() {
    static const std::string pattern = [] {
        std::string built = "^(?:";
        appendJoined(built, uiWords);
        built += R"(|\d{1,2})$|^(?:)";
        appendJoined(built, uiPrefixes);
        built += R"()\b)";
        return built;
    }();
    return pattern;
}

const WordSet& bip39Words() {
    static const WordSet words = loadBIP39Words(BundledResources::directory("Privacy"));
    return words;
}

WordSet loadBIP39Words(const std::optional<std::filesystem::path>& folder) {
    if (!folder) {
        return missingWordList();
    }
    const std::optional<std::string> read = FileBytes::read(*folder / "bip39-english.txt");
    if (!read) {
        return missingWordList();
    }
    const std::string& bytes = *read;
    // Only UTF-8 counts as readable.
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(nullptr, 0, &length, bytes.data(), static_cast<int32_t>(bytes.size()), U_SENTINEL, nullptr,
                         &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return missingWordList();
    }
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<int32_t>(bytes.size())));

    WordSet words;
    int32_t lineStart = 0;
    const int32_t length16 = text.length();
    for (int32_t i = 0; i <= length16; ++i) {
        const bool atBreak = i == length16 || text.charAt(i) == u'\n' || text.charAt(i) == u'\r' ||
                             text.charAt(i) == 0x0B || text.charAt(i) == 0x0C || text.charAt(i) == 0x85 ||
                             text.charAt(i) == 0x2028 || text.charAt(i) == 0x2029;
        if (!atBreak) {
            continue;
        }
        const icu::UnicodeString word = TextTrimming::trimmed(icu::UnicodeString(text, lineStart, i - lineStart),
                                                              &TextTrimming::isSpaceOrTab);
        if (!word.isEmpty()) {
            std::string utf8;
            words.insert(word.toUTF8String(utf8));
        }
        lineStart = i + 1;
    }
    return words;
}

}  // namespace tavrin::SensitiveTextLists
