#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

// The places under a home folder where Codex, Cursor and Amp keep the files that start MCP servers.
struct AgentPaths {
    std::filesystem::path home;

    std::filesystem::path codexConfig() const { return home / ".codex" / "config.toml"; }
    std::filesystem::path cursorMCP() const { return home / ".cursor" / "mcp.json"; }
    std::filesystem::path skillFolder() const { return home / ".agents" / "skills" / "tavrin-tutorial"; }
    std::filesystem::path ampMCP() const { return skillFolder() / "mcp.json"; }

    bool operator==(const AgentPaths&) const = default;
};

// The "[mcp_servers.tavrin]" table of Codex's TOML file, edited line by line so that every other byte of the file
// stays as the person wrote it. toml++ reads the file before and after every edit: a file it cannot read is left
// alone, and an edit that would not give exactly the server entry is refused.
namespace CodexConfig {

// The server is declared in a form that cannot be edited safely.
class Unsupported : public TavrinError {
public:
    Unsupported();
};

// The file is not valid TOML.
class Unreadable : public TavrinError {
public:
    explicit Unreadable(const std::string& reason);
};

// The five lines of the server's table.
std::vector<std::string> tableLines(const std::string& binary);
// The text with the table added or replaced in place. Throws Unsupported or Unreadable.
std::string withTavrin(std::string_view text, const std::string& binary);
// The text without the table; the same text when it has none. Throws Unreadable when it has one but is not TOML.
std::string withoutTavrin(std::string_view text);
// The command the table names; absent when there is no table or no plain command line in it.
std::optional<std::string> tavrinBinary(std::string_view text);

}  // namespace CodexConfig

// The "tavrin" entry of the "mcpServers" object of Cursor's JSON file. Other keys keep their values; the file is
// written pretty with sorted keys, plain slashes and one final line feed.
namespace CursorMCPConfig {

class Unsupported : public TavrinError {
public:
    Unsupported();
};

// Absent bytes stand for a file that does not exist. Throw Unsupported or the writer's error.
std::string withTavrin(const std::optional<std::string>& bytes, const std::string& binary);
std::string withoutTavrin(const std::optional<std::string>& bytes);
std::optional<std::string> tavrinBinary(std::string_view bytes);

}  // namespace CursorMCPConfig

// Amp's server entry: the "mcp.json" inside the shared skill folder.
namespace AmpSkillMCP {

std::string file(const std::string& binary);
std::optional<std::string> tavrinBinary(std::string_view bytes);

}  // namespace AmpSkillMCP

namespace SharedSkill {

// The skill folder is needed while any of Codex, Cursor and Amp still names the server.
inline bool isStillNeeded(bool codex, bool cursor, bool amp) { return codex || cursor || amp; }

}  // namespace SharedSkill

// Reading and writing the person's configuration files, telling a missing file from one that cannot be read.
namespace AgentFile {

class Unreadable : public TavrinError {
public:
    explicit Unreadable(const std::filesystem::path& path);
    const std::filesystem::path& path() const noexcept { return path_; }

private:
    std::filesystem::path path_;
};

// The file's bytes; absent when it does not exist. Throws Unreadable for any other failure.
std::optional<std::string> contents(const std::filesystem::path& path);
// As contents(), and the bytes must be UTF-8.
std::optional<std::string> text(const std::filesystem::path& path);
// Replaces the file atomically, keeping its mode; a symbolic link is followed, so the linked file is written and
// the link stays. Missing folders are made. Throws AtomicFileError.
void write(const std::filesystem::path& path, std::string_view bytes);

}  // namespace AgentFile

}  // namespace tavrin
