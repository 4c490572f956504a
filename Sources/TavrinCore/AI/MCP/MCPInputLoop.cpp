#include "TavrinCore/AI/MCP/MCPInputLoop.h"

#include <unistd.h>

#include <cerrno>

namespace tavrin {

MCPLineReader::MCPLineReader(int fd, std::string alreadyRead) : fd_(fd), buffer_(std::move(alreadyRead)) {}

std::optional<std::string> MCPLineReader::next() {
    std::size_t searchFrom = start_;
    for (;;) {
        if (const auto end = buffer_.find('\n', searchFrom); end != std::string::npos) {
            std::string line = buffer_.substr(start_, end - start_);
            start_ = end + 1;
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            // Keep the buffer from growing with lines already handed out.
            if (start_ > 65536 && start_ * 2 > buffer_.size()) {
                buffer_.erase(0, start_);
                start_ = 0;
            }
            return line;
        }
        searchFrom = buffer_.size();
        if (ended_) {
            if (start_ < buffer_.size()) {
                std::string line = buffer_.substr(start_);
                start_ = buffer_.size();
                return line;
            }
            return std::nullopt;
        }
        char chunk[65536];
        const ssize_t count = ::read(fd_, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            ended_ = true;
            continue;
        }
        buffer_.append(chunk, static_cast<std::size_t>(count));
    }
}

namespace MCPInputLoop {

namespace {

bool isBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

void log(const Options& options, std::string_view message) {
    if (options.log) {
        options.log(message);
    }
}

}  // namespace

void run(MCPConnection& connection, const Options& options) {
    if (options.handOver.restarted && options.emit) {
        options.emit(std::string(MCPReload::toolsChangedNotification));
    }
    if (options.handOver.pendingLine) {
        connection.receive(*options.handOver.pendingLine);
    }
    MCPLineReader reader(options.input, options.handOver.unreadInput);
    while (auto line = reader.next()) {
        if (isBlank(*line)) {
            continue;
        }
        if (options.startStamp &&
            MCPReload::shouldRestart(*options.startStamp, MCPReload::Stamp::of(options.executable),
                                     connection.isIdle())) {
            log(options, "Tavrin was updated; restarting as the new version");
            const int error = options.restart(options.executable, *line, reader.unread());
            log(options, "restart failed (errno " + std::to_string(error) + "); carrying on with this version");
        }
        connection.receive(std::move(*line));
    }
    log(options, "input closed: the client ended the connection");
    connection.cancelAll();
    connection.waitUntilIdle(options.drainTimeout);
}

}  // namespace MCPInputLoop

}  // namespace tavrin
