#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// The MCP process restarts itself in place when its executable is replaced or rewritten, at a moment when no
// request is in flight, handing the line that prompted the check (and any input read past it) to the new image.
namespace MCPReload {

inline constexpr std::string_view pendingLineVariable = "TAVRIN_MCP_PENDING";
inline constexpr std::string_view restartedVariable = "TAVRIN_MCP_RESTARTED";
// Names the descriptor of a sealed memory file holding the input bytes the old image had read past the pending line.
inline constexpr std::string_view unreadInputVariable = "TAVRIN_MCP_UNREAD_FD";
// Written first by a restarted process; a fixed text, so its slashes are not escaped.
inline constexpr std::string_view toolsChangedNotification =
    R"({"jsonrpc":"2.0","method":"notifications/tools/list_changed"})";

// The identity of the executable file: its file number and its modification time in seconds since 1970.
struct Stamp {
    std::uint64_t inode = 0;
    double modified = 0;

    // Absent when the file's attributes cannot be read.
    static std::optional<Stamp> of(const std::string& path);
    bool operator==(const Stamp&) const = default;
};

// True exactly when the connection is idle and the current stamp is readable and differs from the start stamp.
bool shouldRestart(const Stamp& started, const std::optional<Stamp>& now, bool idle);

// Replaces the process with the executable started with the single argument "mcp", keeping its standard input and
// output, and hands over the pending line and the unread input. Returns only when that failed, with the errno
// value, after removing the hand-over from the environment again.
int restart(const std::string& executable, const std::string& pendingLine, std::string_view unreadInput);

// What a restarted process was handed.
struct HandOver {
    bool restarted = false;
    std::optional<std::string> pendingLine;
    std::string unreadInput;
};

// Reads the hand-over from the environment and removes it, so that it never reaches a process started later.
HandOver takeHandOver();

}  // namespace MCPReload

}  // namespace tavrin
