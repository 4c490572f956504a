#pragma once

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Foundation/TavrinError.h"
#include "TavrinCore/Platform/FileDescriptor.h"

namespace tavrin {

// The transport of the AI control channel: a local stream socket on a path that carries one JSON line each way per
// connection.
namespace UnixSocket {

// The longest socket path, in UTF-8 bytes (the address's path field less its terminating zero).
inline constexpr std::size_t maxPathBytes = sizeof(sockaddr_un::sun_path) - 1;

class Failure : public TavrinError {
public:
    enum class Kind { pathTooLong, system };

    static Failure pathTooLong(const std::string& path);
    // The call's name, " failed: " and the system's message for the error.
    static Failure system(std::string call, int errorNumber);

    Kind kind() const noexcept { return kind_; }
    const std::string& path() const noexcept { return detail_; }
    const std::string& call() const noexcept { return detail_; }
    int errorNumber() const noexcept { return errorNumber_; }

private:
    Failure(Kind kind, std::string message, std::string detail, int errorNumber)
        : TavrinError(std::move(message)), kind_(kind), detail_(std::move(detail)), errorNumber_(errorNumber) {}
    Kind kind_;
    std::string detail_;
    int errorNumber_;
};

using Clock = std::chrono::steady_clock;

// The socket address of a path; throws Failure::pathTooLong when the path has more than maxPathBytes bytes.
sockaddr_un address(const std::string& path);

// A connected descriptor in blocking mode, or the failure ("socket" or "connect"). Never throws.
std::variant<FileDescriptor, Failure> connect(const std::string& path);

// The compact JSON text of a record followed by one line feed; a record that cannot be encoded gives the line feed
// alone.
std::string encodeLine(const JSONTree& tree);
template <class T>
std::string encodeLine(const T& record) {
    try {
        return encodeLine(JSONTree::encode(record));
    } catch (const std::exception&) {
        return "\n";
    }
}

// One line without its line feed, or absent when the deadline passes, the cancel test turns true, the peer closes
// first, an error occurs or more than maxBytes arrive without a line feed. Bytes after the line feed are dropped.
// Waits in slices of at most 251 ms, so a cancel or a passed deadline is noticed within one slice.
std::optional<std::string> readLine(int fd, Clock::time_point deadline, std::size_t maxBytes,
                                    const std::function<bool()>& cancelled = {});

// Writes every byte; false on an error. Never raises SIGPIPE.
bool writeAll(int fd, std::string_view bytes);

// The user id of the process at the other end of a connected socket.
std::optional<uid_t> peerUID(int fd);

}  // namespace UnixSocket

}  // namespace tavrin
