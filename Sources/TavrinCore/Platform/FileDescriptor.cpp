#include "TavrinCore/Platform/FileDescriptor.h"

#include <sys/socket.h>

#include <cerrno>

namespace tavrin {

bool FileDescriptor::writeAll(int fd, std::string_view bytes) {
    bool socket = true;
    while (!bytes.empty()) {
        ssize_t written = socket ? ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) : -1;
        if (socket && written < 0 && errno == ENOTSOCK) {
            socket = false;
        }
        if (!socket) {
            written = ::write(fd, bytes.data(), bytes.size());
        }
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::optional<std::string> FileDescriptor::readAll(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return std::nullopt;
        }
        if (count == 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

}  // namespace tavrin
