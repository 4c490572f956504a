#include "TavrinCore/Platform/UnixSocket.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tavrin::UnixSocket {

Failure Failure::pathTooLong(const std::string& path) {
    return Failure(Kind::pathTooLong, "The control socket path is too long: " + path, path, 0);
}

Failure Failure::system(std::string call, int errorNumber) {
    std::string message = call + " failed: " + std::strerror(errorNumber);
    return Failure(Kind::system, std::move(message), std::move(call), errorNumber);
}

sockaddr_un address(const std::string& path) {
    if (path.size() > maxPathBytes) {
        throw Failure::pathTooLong(path);
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    return address;
}

std::variant<FileDescriptor, Failure> connect(const std::string& path) {
    sockaddr_un target{};
    try {
        target = address(path);
    } catch (const Failure& failure) {
        return failure;
    }
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) {
        return Failure::system("socket", errno);
    }
    while (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        if (errno != EINTR) {
            return Failure::system("connect", errno);
        }
    }
    return fd;
}

std::string encodeLine(const JSONTree& tree) {
    try {
        return JSONTree::data(tree, false) + "\n";
    } catch (const std::exception&) {
        return "\n";
    }
}

std::optional<std::string> readLine(int fd, Clock::time_point deadline, std::size_t maxBytes,
                                    const std::function<bool()>& cancelled) {
    std::string line;
    char buffer[4096];
    for (;;) {
        if (cancelled && cancelled()) {
            return std::nullopt;
        }
        const auto remaining = deadline - Clock::now();
        if (remaining <= Clock::duration::zero()) {
            return std::nullopt;
        }
        const auto slice = std::min<Clock::duration>(remaining, std::chrono::milliseconds(250));
        pollfd entry{fd, POLLIN, 0};
        const int ready =
            ::poll(&entry, 1, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(slice).count()) + 1);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (ready == 0) {
            continue;
        }
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return std::nullopt;
        }
        if (count == 0) {
            return std::nullopt;
        }
        const std::string_view chunk(buffer, static_cast<std::size_t>(count));
        if (const auto end = chunk.find('\n'); end != std::string_view::npos) {
            line.append(chunk.substr(0, end));
            return line;
        }
        line.append(chunk);
        if (line.size() > maxBytes) {
            return std::nullopt;
        }
    }
}

bool writeAll(int fd, std::string_view bytes) { return FileDescriptor::writeAll(fd, bytes); }

std::optional<uid_t> peerUID(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return std::nullopt;
    }
    return credentials.uid;
}

}  // namespace tavrin::UnixSocket
