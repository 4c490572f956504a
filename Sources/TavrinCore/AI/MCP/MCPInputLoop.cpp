#include "TavrinCore/AI/MCP/MCPInputLoop.h"

#include <unistd.h>

#include <cerrno>

namespace tavrin {

MCPLineReader::MCPLineReader(int fd, std::string alreadyRead) : fd_(fd), buffer_(std::move(alreadyRead)) {}

std::optional<MCPLineReader::Line> MCPLineReader::next() {
    std::size_t searchFrom = start_;
    for (;;) {
        if (const auto end = buffer_.find('\n', searchFrom); end != std::string::npos) {
            Line line;
            if (skipping_ || end - start_ > maxLineBytes) {
                skipping_ = false;
                line.tooLong = true;
            } else {
                line.text = buffer_.substr(start_, end - start_);
                if (!line.text.empty() && line.text.back() == '\r') {
                    line.text.pop_back();
                }
            }
            start_ = end + 1;
            // Keep the buffer from growing with lines already handed out.
            if (start_ > 65536 && start_ * 2 > buffer_.size()) {
                buffer_.erase(0, start_);
                start_ = 0;
            }
            return line;
        }
        if (skipping_ || buffer_.size() - start_ > maxLineBytes) {
            // No line feed within the limit: drop what there is and skip on to the end of the line.
            skipping_ = true;
            buffer_.clear();
            start_ = 0;
        }
        searchFrom = buffer_.size();
        if (ended_) {
            if (skipping_) {
                skipping_ = false;
                return Line{{}, true};
            }
            if (start_ < buffer_.size()) {
                std::string text = buffer_.substr(start_);
                start_ = buffer_.size();
                return Line{std::move(text), false};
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
    while (auto next = reader.next()) {
        if (next->tooLong) {
            // Answered as any line that is no JSON message: -32700 "Parse error" with a null id.
            connection.receive(std::string());
            continue;
        }
        std::string& line = next->text;
        if (isBlank(line)) {
            continue;
        }
        if (options.startStamp &&
            MCPReload::shouldRestart(*options.startStamp, MCPReload::Stamp::of(options.executable),
                                     connection.isIdle())) {
            log(options, "Tavrin was updated; restarting as the new version");
            const int error = options.restart(options.executable, line, reader.unread());
            log(options, "restart failed (errno " + std::to_string(error) + "); carrying on with this version");
        }
        connection.receive(std::move(line));
    }
    log(options, "input closed: the client ended the connection");
    connection.cancelAll();
    connection.waitUntilIdle(options.drainTimeout);
}

}  // namespace MCPInputLoop

}  // namespace tavrin
