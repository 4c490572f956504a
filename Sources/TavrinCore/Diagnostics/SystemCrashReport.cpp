#include "TavrinCore/Diagnostics/SystemCrashReport.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

#include "TavrinCore/Foundation/JSONText.h"
#include "TavrinCore/Foundation/JSONTree.h"

namespace tavrin {
namespace {

struct Halves {
    JSONTree header;
    JSONTree body;
};

JSONTree object(std::string_view text) {
    JSONTree tree = JSONTree::parse(text);
    if (!tree.isObject()) {
        throw CrashReportFormatError();
    }
    return tree;
}

Halves split(std::string_view ips) {
    const std::size_t newline = ips.find('\n');
    if (newline == std::string_view::npos) {
        throw CrashReportFormatError();
    }
    return {object(ips.substr(0, newline)), object(ips.substr(newline + 1))};
}

const std::string* stringMember(const JSONTree& tree, std::string_view key) {
    const JSONTree* member = tree.find(key);
    return member ? member->stringIf() : nullptr;
}

const std::int64_t* integerMember(const JSONTree& tree, std::string_view key) {
    const JSONTree* member = tree.find(key);
    return member ? member->integerIf() : nullptr;
}

const JSONTree::Array* arrayMember(const JSONTree& tree, std::string_view key) {
    const JSONTree* member = tree.find(key);
    return member ? member->arrayIf() : nullptr;
}

std::string hex(std::int64_t value) {
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits;
    do {
        digits.push_back("0123456789abcdef"[magnitude % 16]);
        magnitude /= 16;
    } while (magnitude != 0);
    if (value < 0) {
        digits.push_back('-');
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::string_view lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

const JSONTree* crashedThread(const JSONTree& body) {
    const JSONTree::Array* threads = arrayMember(body, "threads");
    if (!threads) {
        return nullptr;
    }
    if (const std::int64_t* faulting = integerMember(body, "faultingThread");
        faulting && *faulting >= 0 && *faulting < static_cast<std::int64_t>(threads->size())) {
        return &(*threads)[static_cast<std::size_t>(*faulting)];
    }
    for (const JSONTree& thread : *threads) {
        const JSONTree* triggered = thread.find("triggered");
        if (triggered && triggered->boolIf() && *triggered->boolIf()) {
            return &thread;
        }
    }
    return nullptr;
}

std::string frameLine(const JSONTree& frame, const JSONTree::Array* images) {
    std::string line = "???";
    if (const std::int64_t* index = integerMember(frame, "imageIndex");
        index && images && *index >= 0 && *index < static_cast<std::int64_t>(images->size())) {
        if (const std::string* name = stringMember((*images)[static_cast<std::size_t>(*index)], "name")) {
            line = *name;
        }
    }
    line += "  ";
    if (const std::string* symbol = stringMember(frame, "symbol")) {
        line += *symbol;
    } else {
        const std::int64_t* offset = integerMember(frame, "imageOffset");
        line += "+0x" + hex(offset ? *offset : 0);
    }
    const std::string* file = stringMember(frame, "sourceFile");
    const std::int64_t* lineNumber = integerMember(frame, "sourceLine");
    if (file && lineNumber) {
        line += " (";
        line += lastPathComponent(*file);
        line += ":" + std::to_string(*lineNumber) + ")";
    }
    return line;
}

// Names of the user, whole words or whole path segments, and home folders in any text.
class Scrubber {
public:
    explicit Scrubber(const SystemCrashReport::PrivateNames& names) {
        for (std::string home : names.homeFolders) {
            while (home.size() > 1 && home.back() == '/') {
                home.pop_back();
            }
            if (home.size() > 1) {
                homes_.push_back(std::move(home));
            }
        }
        for (const std::string& name : names.userNames) {
            if (!name.empty()) {
                users_.push_back(name);
            }
        }
        const auto longerFirst = [](const std::string& a, const std::string& b) { return a.size() > b.size(); };
        std::sort(homes_.begin(), homes_.end(), longerFirst);
        std::sort(users_.begin(), users_.end(), longerFirst);
    }

    std::string operator()(std::string text) const {
        for (const std::string& home : homes_) {
            text = replaceBounded(text, home, "~", false, isPathCharacter);
        }
        text = genericHomes(text);
        for (const std::string& user : users_) {
            text = replaceBounded(text, user, "USER", true, isWordCharacter);
        }
        return text;
    }

private:
    static bool isWordCharacter(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
    }
    static bool isPathCharacter(char c) { return isWordCharacter(c) || c == '_' || c == '.' || c == '-'; }

    // Occurrences of the needle not followed (and, when asked, not preceded) by a character of its own kind.
    static std::string replaceBounded(const std::string& text, std::string_view needle, std::string_view replacement,
                                      bool boundedBefore, bool (*joins)(char)) {
        std::string out;
        std::size_t from = 0;
        for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
            const std::size_t end = at + needle.size();
            const bool before = !boundedBefore || at == 0 || !joins(text[at - 1]);
            const bool after = end == text.size() || !joins(text[end]);
            if (at < from || !before || !after) {
                continue;
            }
            out.append(text, from, at - from);
            out += replacement;
            from = end;
        }
        out.append(text, from, std::string::npos);
        return out;
    }

    // "/home/<name>" of any user becomes "/home/USER".
    static std::string genericHomes(const std::string& text) {
        static constexpr std::string_view prefix = "/home/";
        std::string out;
        std::size_t from = 0;
        for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, from)) {
            const std::size_t start = at + prefix.size();
            std::size_t end = start;
            while (end < text.size() && text[end] != '/' && text[end] != '"' &&
                   !std::isspace(static_cast<unsigned char>(text[end]))) {
                ++end;
            }
            out.append(text, from, start - from);
            if (end > start) {
                out += "USER";
            }
            from = end;
        }
        out.append(text, from, std::string::npos);
        return out;
    }

    std::vector<std::string> homes_;
    std::vector<std::string> users_;
};

JSONTree clean(const JSONTree& tree, const Scrubber& scrub) {
    if (const JSONTree::Object* members = tree.objectIf()) {
        JSONTree::Object cleaned;
        for (const auto& [name, value] : *members) {
            if (!SystemCrashReport::identifyingKeys().contains(name)) {
                cleaned[scrub(name)] = clean(value, scrub);
            }
        }
        return JSONTree(std::move(cleaned));
    }
    if (const JSONTree::Array* elements = tree.arrayIf()) {
        JSONTree::Array cleaned;
        cleaned.reserve(elements->size());
        for (const JSONTree& element : *elements) {
            cleaned.push_back(clean(element, scrub));
        }
        return JSONTree(std::move(cleaned));
    }
    if (const std::string* text = tree.stringIf()) {
        return JSONTree(scrub(*text));
    }
    return tree;
}

}  // namespace

SystemCrashReport::SystemCrashReport(std::string_view ips) {
    const Halves halves = split(ips);
    if (const std::string* version = stringMember(halves.header, "app_version")) {
        appVersion = *version;
    }
    if (const std::string* buildVersion = stringMember(halves.header, "build_version")) {
        build = *buildVersion;
    }
    if (const std::int64_t* processID = integerMember(halves.body, "pid");
        processID && *processID >= std::numeric_limits<std::int32_t>::min() &&
        *processID <= std::numeric_limits<std::int32_t>::max()) {
        pid = static_cast<std::int32_t>(*processID);
    }
    if (const JSONTree* info = halves.body.find("exception"); info && info->isObject()) {
        const std::string* type = stringMember(*info, "type");
        const std::string* signal = stringMember(*info, "signal");
        if (type) {
            exception = *type;
        }
        if (signal) {
            exception += (type ? " (" : "(") + *signal + ")";
        }
    }
    if (const JSONTree* info = halves.body.find("termination"); info && info->isObject()) {
        if (const std::string* indicator = stringMember(*info, "indicator")) {
            termination = *indicator;
        }
    }
    if (const JSONTree* thread = crashedThread(halves.body)) {
        const JSONTree::Array* images = arrayMember(halves.body, "usedImages");
        if (const JSONTree::Array* threadFrames = arrayMember(*thread, "frames")) {
            for (const JSONTree& frame : *threadFrames) {
                frames.push_back(frameLine(frame, images));
            }
        }
    }
}

std::string SystemCrashReport::redacted(std::string_view ips) {
    return redacted(ips, PrivateNames::ofCurrentUser());
}

std::string SystemCrashReport::redacted(std::string_view ips, const PrivateNames& names) {
    const Halves halves = split(ips);
    const Scrubber scrub(names);
    std::string text = JSONTree::data(clean(halves.header, scrub), false);
    text += '\n';
    text += JSONTree::data(clean(halves.body, scrub), true);
    return jsontext::repairUTF8(text);
}

std::string SystemCrashReport::redactedText(std::string_view text, const PrivateNames& names) {
    return Scrubber(names)(jsontext::repairUTF8(text));
}

const std::set<std::string, std::less<>>& SystemCrashReport::identifyingKeys() {
    static const std::set<std::string, std::less<>> keys = {
        "crashReporterKey", "storeInfo", "deviceIdentifierForVendor", "userID",
        "coalitionID",      "sessionID", "sleepWakeUUID",             "bootSessionUUID",
    };
    return keys;
}

SystemCrashReport::PrivateNames SystemCrashReport::PrivateNames::ofCurrentUser() {
    PrivateNames names;
    const auto add = [](std::vector<std::string>& list, const char* value) {
        if (value && *value && std::find(list.begin(), list.end(), value) == list.end()) {
            list.emplace_back(value);
        }
    };
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        add(names.homeFolders, found->pw_dir);
        add(names.userNames, found->pw_name);
        if (found->pw_gecos) {
            const std::string gecos = found->pw_gecos;
            add(names.userNames, gecos.substr(0, gecos.find(',')).c_str());
        }
    }
    add(names.homeFolders, std::getenv("HOME"));
    add(names.userNames, std::getenv("USER"));
    add(names.userNames, std::getenv("LOGNAME"));
    return names;
}

}  // namespace tavrin
