#include "TavrinCore/AI/AgentConfigs.h"

#include <fcntl.h>
#include <unistd.h>

#include <toml++/toml.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cerrno>
#include <memory>

#include "TavrinCore/AI/AIConnectionFiles.h"
#include "TavrinCore/Foundation/JSONText.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileSystem.h"

namespace tavrin {

namespace {

// MARK: Shared entry

JSONTree serverEntry(const std::string& binary) {
    return JSONTree(
        JSONTree::Object{{"command", JSONTree(binary)}, {"args", JSONTree(JSONTree::Array{JSONTree("mcp")})}});
}

std::string serialized(const JSONTree& tree) { return JSONTree::data(tree, true) + "\n"; }

// MARK: Characters of a TOML line

bool isLineBreak(UChar32 c) { return (c >= 0x0a && c <= 0x0d) || c == 0x85 || c == 0x2028 || c == 0x2029; }

bool isSpace(UChar32 c) { return c == 0x09 || u_charType(c) == U_SPACE_SEPARATOR; }

// True when every character passes the test.
template <class Test>
bool all(std::string_view text, Test test) {
    std::int32_t offset = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (offset < length) {
        UChar32 c = 0;
        U8_NEXT(text.data(), offset, length, c);
        if (c < 0 || !test(c)) {
            return false;
        }
    }
    return true;
}

// Nothing but white space other than line breaks.
bool isEmptyLine(std::string_view line) { return all(line, isSpace); }
// Nothing but white space and line breaks.
bool isBlankLine(std::string_view line) { return all(line, [](UChar32 c) { return isSpace(c) || isLineBreak(c); }); }

// The line after its leading white space (line breaks not included).
std::string_view afterIndent(std::string_view line) {
    std::int32_t offset = 0;
    const auto length = static_cast<std::int32_t>(line.size());
    while (offset < length) {
        std::int32_t next = offset;
        UChar32 c = 0;
        U8_NEXT(line.data(), next, length, c);
        if (c < 0 || !isSpace(c)) {
            break;
        }
        offset = next;
    }
    return line.substr(static_cast<std::size_t>(offset));
}

bool opensTable(std::string_view line) { return afterIndent(line).starts_with('['); }
bool isComment(std::string_view line) { return afterIndent(line).starts_with('#'); }

std::string withoutComment(std::string_view line) {
    bool inString = false;
    bool escape = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (escape) {
            escape = false;
        } else if (c == '\\' && inString) {
            escape = true;
        } else if (c == '"') {
            inString = !inString;
        } else if (c == '#' && !inString) {
            return std::string(line.substr(0, i));
        }
    }
    return std::string(line);
}

// MARK: Patterns

class Pattern {
public:
    explicit Pattern(const char* pattern) {
        UErrorCode status = U_ZERO_ERROR;
        UParseError error{};
        pattern_.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, error, status));
    }
    // The first group when one is asked for, else the empty text; absent when the pattern is not found.
    std::optional<std::string> find(std::string_view line, int group = 0) const {
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString input =
            icu::UnicodeString::fromUTF8(icu::StringPiece(line.data(), static_cast<std::int32_t>(line.size())));
        const std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(input, status));
        if (U_FAILURE(status) || !matcher->find(status)) {
            return std::nullopt;
        }
        std::string result;
        if (group > 0) {
            matcher->group(group, status).toUTF8String(result);
        }
        return result;
    }
    bool matches(std::string_view line) const { return find(line).has_value(); }

private:
    std::unique_ptr<icu::RegexPattern> pattern_;
};

const Pattern& headerPattern() {
    static const Pattern pattern(R"re(^\s*\[\s*mcp_servers\.tavrin\s*\]\s*(#.*)?$)re");
    return pattern;
}
const Pattern& subHeaderPattern() {
    static const Pattern pattern(R"re(^\s*\[\s*mcp_servers\.tavrin\.)re");
    return pattern;
}
const Pattern& dottedReferencePattern() {
    static const Pattern pattern(R"re(mcp_servers\s*\.\s*["']?tavrin["']?(\s*[\].=]|\s*$))re");
    return pattern;
}
const Pattern& serversAssignmentPattern() {
    static const Pattern pattern(R"re(^\s*mcp_servers\s*=)re");
    return pattern;
}
const Pattern& keyInServersTablePattern() {
    static const Pattern pattern(R"re(^\s*["']?tavrin["']?\s*[=.])re");
    return pattern;
}
const Pattern& commandLinePattern() {
    static const Pattern pattern(R"re(^\s*command\s*=\s*"((?:[^"\\]|\\.)*)"\s*(#.*)?$)re");
    return pattern;
}

// MARK: Lines

struct Lines {
    std::vector<std::string> lines;
    bool endsWithLineFeed = false;

    explicit Lines(std::string_view text) {
        endsWithLineFeed = text.ends_with('\n');
        if (text.empty()) {
            return;
        }
        std::size_t start = 0;
        for (;;) {
            const auto end = text.find('\n', start);
            lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            if (end == std::string_view::npos) {
                break;
            }
            start = end + 1;
        }
        if (endsWithLineFeed) {
            lines.pop_back();
        }
    }

    std::string joined(bool finalLineFeed) const {
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                text.push_back('\n');
            }
            text += lines[i];
        }
        if (finalLineFeed) {
            text.push_back('\n');
        }
        return text;
    }

    // The server's table: its header up to the next other table, less trailing blank and comment lines.
    std::optional<std::pair<std::size_t, std::size_t>> tavrinBlock() const {
        std::size_t start = 0;
        while (start < lines.size() && !headerPattern().matches(lines[start])) {
            ++start;
        }
        if (start == lines.size()) {
            return std::nullopt;
        }
        std::size_t end = start + 1;
        while (end < lines.size() &&
               !(opensTable(lines[end]) && !headerPattern().matches(lines[end]) && !subHeaderPattern().matches(lines[end]))) {
            ++end;
        }
        while (end - 1 > start && (isBlankLine(lines[end - 1]) || isComment(lines[end - 1]))) {
            --end;
        }
        return std::make_pair(start, end);
    }
};

std::string trimmedWithoutSpaces(std::string_view text) {
    std::string result;
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') {
            result.push_back(c);
        }
    }
    return result;
}

void refuseForeignForms(const Lines& text, const std::optional<std::pair<std::size_t, std::size_t>>& block) {
    bool inServersTable = false;
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        if (block && i >= block->first && i < block->second) {
            continue;
        }
        const std::string line = withoutComment(text.lines[i]);
        if (opensTable(line)) {
            inServersTable = trimmedWithoutSpaces(line) == "[mcp_servers]";
        }
        if (dottedReferencePattern().matches(line)) {
            throw CodexConfig::Unsupported();
        }
        if (inServersTable ? keyInServersTablePattern().matches(line) : serversAssignmentPattern().matches(line)) {
            throw CodexConfig::Unsupported();
        }
    }
}

std::string escapedBasicString(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c == '"') {
            escaped += "\\\"";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(static_cast<unsigned char>(c)));
            escaped += code;
        } else {
            escaped.push_back(c);
        }
    }
    return escaped;
}

// Undoes the escapes of a basic string: a backslash and the character after it stand for that character, and
// \uXXXX for that code point.
std::string unescaped(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            result.push_back(text[i]);
            continue;
        }
        const char next = text[++i];
        const bool unicode = next == 'u' && i + 4 < text.size() &&
                             text.substr(i + 1, 4).find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
        if (!unicode) {
            result.push_back(next);
            continue;
        }
        const auto codePoint = static_cast<UChar32>(std::stoi(text.substr(i + 1, 4), nullptr, 16));
        char encoded[4];
        std::int32_t length = 0;
        [[maybe_unused]] UBool error = false;
        U8_APPEND(encoded, length, 4, codePoint, error);
        result.append(encoded, static_cast<std::size_t>(length));
        i += 4;
    }
    return result;
}

toml::table parseTOML(std::string_view text) {
    try {
        return toml::parse(text);
    } catch (const toml::parse_error& error) {
        throw CodexConfig::Unreadable(std::string(error.description()) + " (line " +
                                      std::to_string(error.source().begin.line) + ")");
    }
}

}  // namespace

// MARK: CodexConfig

namespace CodexConfig {

Unsupported::Unsupported()
    : TavrinError("Tavrin is already set up in ~/.codex/config.toml in a form Tavrin can't change. Remove its tavrin "
                  "entry there, then click Connect again.") {}

Unreadable::Unreadable(const std::string& reason)
    : TavrinError("Tavrin can't read ~/.codex/config.toml (" + reason +
                  "), so it left it as it was. Fix the file, then try again.") {}

std::vector<std::string> tableLines(const std::string& binary) {
    return {"[mcp_servers.tavrin]", "command = \"" + escapedBasicString(binary) + "\"", "args = [\"mcp\"]",
            "startup_timeout_sec = 30", "tool_timeout_sec = 3600"};
}

std::string withTavrin(std::string_view text, const std::string& binary) {
    parseTOML(text);
    Lines lines(text);
    const auto block = lines.tavrinBlock();
    refuseForeignForms(lines, block);
    const auto table = tableLines(binary);
    if (block) {
        lines.lines.erase(lines.lines.begin() + static_cast<std::ptrdiff_t>(block->first),
                          lines.lines.begin() + static_cast<std::ptrdiff_t>(block->second));
        lines.lines.insert(lines.lines.begin() + static_cast<std::ptrdiff_t>(block->first), table.begin(), table.end());
    } else if (std::all_of(lines.lines.begin(), lines.lines.end(), [](const auto& line) { return isEmptyLine(line); })) {
        lines.lines = table;
    } else {
        lines.lines.emplace_back();
        lines.lines.insert(lines.lines.end(), table.begin(), table.end());
    }
    const std::string result = lines.joined(!lines.lines.empty() && (text.empty() || lines.endsWithLineFeed));

    // The edit must give a file whose server entry is exactly the one written.
    try {
        const toml::table parsed = toml::parse(result);
        const auto* args = parsed["mcp_servers"]["tavrin"]["args"].as_array();
        if (parsed["mcp_servers"]["tavrin"]["command"].value<std::string>() != binary || args == nullptr ||
            args->size() != 1 || (*args)[0].value<std::string>() != "mcp") {
            throw Unsupported();
        }
    } catch (const toml::parse_error&) {
        throw Unsupported();
    }
    return result;
}

std::string withoutTavrin(std::string_view text) {
    Lines lines(text);
    const auto block = lines.tavrinBlock();
    if (!block) {
        return std::string(text);
    }
    parseTOML(text);
    auto& list = lines.lines;
    const std::size_t start = block->first;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(block->first),
               list.begin() + static_cast<std::ptrdiff_t>(block->second));
    if (start > 0 && isBlankLine(list[start - 1])) {
        if (start == list.size() || isBlankLine(list[start])) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(start - 1));
        }
    } else if (start == 0 && !list.empty() && isBlankLine(list.front())) {
        list.erase(list.begin());
    }
    return lines.joined(lines.endsWithLineFeed && !list.empty());
}

std::optional<std::string> tavrinBinary(std::string_view text) {
    const Lines lines(text);
    const auto block = lines.tavrinBlock();
    if (!block) {
        return std::nullopt;
    }
    for (std::size_t i = block->first + 1; i < block->second; ++i) {
        if (opensTable(lines.lines[i])) {
            return std::nullopt;
        }
        if (const auto command = commandLinePattern().find(lines.lines[i], 1)) {
            return unescaped(*command);
        }
    }
    return std::nullopt;
}

}  // namespace CodexConfig

// MARK: CursorMCPConfig

namespace CursorMCPConfig {

Unsupported::Unsupported()
    : TavrinError("Tavrin can't read ~/.cursor/mcp.json, so it left it as it was. Fix the file or add Tavrin by hand "
                  "(Settings \u2192 AI \u2192 Copy Setup), then try again.") {}

namespace {

JSONTree topLevel(const std::optional<std::string>& bytes) {
    if (!bytes || isBlankLine(jsontext::repairUTF8(*bytes))) {
        return JSONTree::object();
    }
    try {
        JSONTree tree = JSONTree::parse(*bytes);
        if (tree.isObject()) {
            return tree;
        }
    } catch (const std::exception&) {
    }
    throw Unsupported();
}

JSONTree serverTable(const JSONTree& root) {
    const JSONTree* servers = root.find("mcpServers");
    if (servers == nullptr) {
        return JSONTree::object();
    }
    if (!servers->isObject()) {
        throw Unsupported();
    }
    return *servers;
}

}  // namespace

std::string withTavrin(const std::optional<std::string>& bytes, const std::string& binary) {
    JSONTree root = topLevel(bytes);
    JSONTree servers = serverTable(root);
    servers["tavrin"] = serverEntry(binary);
    root["mcpServers"] = std::move(servers);
    return serialized(root);
}

std::string withoutTavrin(const std::optional<std::string>& bytes) {
    JSONTree root = topLevel(bytes);
    JSONTree servers = serverTable(root);
    servers.erase("tavrin");
    root["mcpServers"] = std::move(servers);
    return serialized(root);
}

std::optional<std::string> tavrinBinary(std::string_view bytes) {
    try {
        const JSONTree servers = serverTable(topLevel(std::string(bytes)));
        const JSONTree* entry = servers.find("tavrin");
        const JSONTree* command = entry != nullptr && entry->isObject() ? entry->find("command") : nullptr;
        return command != nullptr ? command->string() : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace CursorMCPConfig

// MARK: AmpSkillMCP and the generic snippet

namespace AmpSkillMCP {

std::string file(const std::string& binary) {
    try {
        return serialized(JSONTree(JSONTree::Object{{"tavrin", serverEntry(binary)}}));
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<std::string> tavrinBinary(std::string_view bytes) {
    try {
        const JSONTree root = JSONTree::parse(bytes);
        const JSONTree* entry = root.isObject() ? root.find("tavrin") : nullptr;
        const JSONTree* command = entry != nullptr && entry->isObject() ? entry->find("command") : nullptr;
        return command != nullptr ? command->string() : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace AmpSkillMCP

std::string AIConnectionFiles::genericMCPSetup(const std::string& binary) {
    try {
        return serialized(JSONTree(JSONTree::Object{
            {"mcpServers", JSONTree(JSONTree::Object{{"tavrin", serverEntry(binary)}})}}));
    } catch (const std::exception&) {
        return {};
    }
}

// MARK: AgentFile

namespace AgentFile {

Unreadable::Unreadable(const std::filesystem::path& path)
    : TavrinError("Tavrin couldn't read " + path.string() + ", so it left it as it was."), path_(path) {}

std::optional<std::string> contents(const std::filesystem::path& path) {
    try {
        return FileSystem::read(path);
    } catch (const FileSystemError& error) {
        if (error.code() == std::errc::no_such_file_or_directory) {
            return std::nullopt;
        }
        throw Unreadable(path);
    }
}

std::optional<std::string> text(const std::filesystem::path& path) {
    auto bytes = contents(path);
    if (bytes && !jsontext::isValidUTF8(*bytes)) {
        throw Unreadable(path);
    }
    return bytes;
}

void write(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error) {
        resolved = path;
    }
    std::filesystem::create_directories(resolved.parent_path(), error);
    AtomicFile::write(resolved, bytes);
}

}  // namespace AgentFile

}  // namespace tavrin
