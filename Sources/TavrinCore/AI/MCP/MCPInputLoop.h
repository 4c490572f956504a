#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/AI/MCP/MCPConnection.h"
#include "TavrinCore/AI/MCP/MCPReload.h"

namespace tavrin {

// Reads lines from a descriptor in chunks. A line ends at a line feed; a carriage return before it is dropped.
// A line longer than maxLineBytes is never held: its bytes are skipped to its end and it is reported as too long.
class MCPLineReader {
public:
    // Far above any request a client sends; the application takes none larger than 4 MiB.
    static constexpr std::size_t maxLineBytes = 8 * 1024 * 1024;

    struct Line {
        std::string text;     // without its terminator; empty for a line that was too long
        bool tooLong = false;
    };

    explicit MCPLineReader(int fd, std::string alreadyRead = {});

    // The next line; absent at the end of input (a last line without a line feed is still returned).
    std::optional<Line> next();
    // The bytes read from the descriptor but not yet returned as lines.
    std::string_view unread() const { return std::string_view(buffer_).substr(start_); }

private:
    int fd_;
    std::string buffer_;
    std::size_t start_ = 0;
    bool ended_ = false;
    bool skipping_ = false;  // inside a line that is too long
};

// The reading side of the MCP mode: hands every non-blank input line to the connection and restarts the process
// as the new version when the executable changed while nothing is in flight.
namespace MCPInputLoop {

struct Options {
    int input = 0;
    std::string executable;
    std::optional<MCPReload::Stamp> startStamp;  // absent: never restart
    MCPReload::HandOver handOver;
    std::function<void(const std::string& line)> emit;  // writes the tools-changed notification after a restart
    std::function<void(std::string_view message)> log;
    // Replaces the process; returns (the errno value) only when that failed.
    std::function<int(const std::string& executable, const std::string& pending, std::string_view unread)> restart =
        MCPReload::restart;
    std::chrono::milliseconds drainTimeout{3000};
};

// Runs until the end of input, then cancels every running request and waits for them at most drainTimeout.
void run(MCPConnection& connection, const Options& options);

}  // namespace MCPInputLoop

}  // namespace tavrin
