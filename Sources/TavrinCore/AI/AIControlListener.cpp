#include "TavrinCore/AI/AIControlListener.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <condition_variable>
#include <mutex>

#include "TavrinCore/Foundation/JSONTree.h"

namespace tavrin {

struct AIControlListener::Shared {
    Handler handler;
    uid_t peerUID;
    // Readable once the listener stops; every connection still being served then cancels its handler.
    FileDescriptor stopping;
    std::mutex mutex;
    std::condition_variable idle;
    int serving = 0;
};

namespace {

// Makes the missing folders of a path with mode 0700, so that a new folder is private from its first moment.
void makePrivateFolders(const std::filesystem::path& folder) {
    if (folder.empty() || std::filesystem::exists(folder)) {
        return;
    }
    makePrivateFolders(folder.parent_path());
    ::mkdir(folder.c_str(), 0700);
}

// A folder that only this user can enter: nobody else can reach a socket inside it, whatever its mode.
bool isPrivateFolder(const std::filesystem::path& folder) {
    struct stat info {};
    return ::stat(folder.empty() ? "." : folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// Removes the socket file of an earlier run that nobody answers on; never a file, a link or a live socket.
void removeStaleSocket(const std::string& path, int probeError) {
    struct stat info {};
    if (probeError == ECONNREFUSED && ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
        ::unlink(path.c_str());
    }
}

[[noreturn]] void failWith(std::string call, int error, FileDescriptor& fd, const std::string* remove) {
    fd.reset();
    if (remove != nullptr) {
        ::unlink(remove->c_str());
    }
    throw UnixSocket::Failure::system(std::move(call), error);
}

// Binds the socket to the path with mode 0600. In a folder others may enter, the socket is made inside a fresh
// private folder and moved into place, so there is no moment at which another user could connect to it.
void bindPrivately(FileDescriptor& fd, const std::string& path) {
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.parent_path();
    if (isPrivateFolder(folder)) {
        const sockaddr_un address = UnixSocket::address(path);
        if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            failWith("bind", errno, fd, nullptr);
        }
        if (::chmod(path.c_str(), 0600) != 0) {
            failWith("chmod", errno, fd, &path);
        }
        return;
    }
    std::string pattern = (folder / ".tavrin-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        failWith("bind", errno, fd, nullptr);
    }
    const std::string staging = pattern + "/s";
    auto cleanUp = [&] {
        ::unlink(staging.c_str());
        ::rmdir(pattern.c_str());
    };
    sockaddr_un address{};
    try {
        address = UnixSocket::address(staging);
    } catch (...) {
        cleanUp();
        throw UnixSocket::Failure::pathTooLong(path);
    }
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        cleanUp();
        failWith("bind", error, fd, nullptr);
    }
    if (::chmod(staging.c_str(), 0600) != 0) {
        const int error = errno;
        cleanUp();
        failWith("chmod", error, fd, nullptr);
    }
    // Never replaces whatever appeared at the path meanwhile.
    if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        const int error = errno;
        cleanUp();
        failWith("bind", error == EEXIST ? EADDRINUSE : error, fd, nullptr);
    }
    ::rmdir(pattern.c_str());
}

void writeReply(int fd, const AIControlReply& reply) { UnixSocket::writeAll(fd, UnixSocket::encodeLine(reply)); }

std::optional<AIControlRequest> decodeRequest(const std::string& line) {
    try {
        return JSONTree::decode<AIControlRequest>(JSONTree::parse(line));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Serves one accepted connection on its own thread.
void serve(FileDescriptor connection, const AIControlListener::Handler& handler, int stopping) {
    const auto isStopping = [stopping] {
        pollfd entry{stopping, POLLIN, 0};
        return ::poll(&entry, 1, 0) > 0;
    };
    const auto line = UnixSocket::readLine(connection.get(), UnixSocket::Clock::now() + std::chrono::seconds(10),
                                           AIControlListener::maxRequestBytes, isStopping);
    if (isStopping()) {
        return;
    }
    const auto request = line ? decodeRequest(*line) : std::nullopt;
    if (!request) {
        writeReply(connection.get(), AIControlReply::failure(std::string(AIControlListener::notUnderstood)));
        return;
    }

    FileDescriptor done(::eventfd(0, EFD_CLOEXEC));
    std::mutex mutex;
    std::optional<AIControlReply> reply;
    std::jthread task([&, request = *request](std::stop_token stop) {
        AIControlReply result;
        try {
            result = handler(request, stop);
        } catch (const std::exception& error) {
            result = AIControlReply::failure(error.what());
        }
        {
            const std::lock_guard guard(mutex);
            reply = std::move(result);
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(done.get(), &one, sizeof one);
    });

    for (;;) {
        pollfd entries[3] = {{connection.get(), POLLIN, 0}, {done.get(), POLLIN, 0}, {stopping, POLLIN, 0}};
        if (::poll(entries, 3, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (entries[1].revents != 0) {
            const std::lock_guard guard(mutex);
            if (reply) {
                writeReply(connection.get(), *reply);
            }
            break;
        }
        if (entries[2].revents != 0) {
            task.request_stop();
            break;
        }
        if (entries[0].revents != 0) {
            char byte = 0;
            const ssize_t count = ::recv(connection.get(), &byte, 1, MSG_DONTWAIT);
            if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) {
                // The client hung up: cancel the handler and drop its later reply.
                task.request_stop();
                break;
            }
        }
    }
    connection.reset();
    task.join();
}

}  // namespace

AIControlListener::AIControlListener(std::string path, Handler handler, std::optional<uid_t> peerUID)
    : path_(std::move(path)) {
    shared_ = std::make_shared<Shared>();
    shared_->handler = std::move(handler);
    shared_->peerUID = peerUID.value_or(::geteuid());

    auto probe = UnixSocket::connect(path_);
    if (std::holds_alternative<FileDescriptor>(probe)) {
        throw InUse(path_);
    }
    const auto& probeFailure = std::get<UnixSocket::Failure>(probe);
    if (probeFailure.kind() == UnixSocket::Failure::Kind::pathTooLong) {
        throw probeFailure;
    }
    makePrivateFolders(std::filesystem::path(path_).parent_path());
    removeStaleSocket(path_, probeFailure.errorNumber());

    UnixSocket::address(path_);  // throws pathTooLong
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) {
        throw UnixSocket::Failure::system("socket", errno);
    }
    bindPrivately(fd, path_);
    if (::listen(fd.get(), 16) != 0) {
        failWith("listen", errno, fd, &path_);
    }
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) | O_NONBLOCK);
    struct stat info {};
    if (::lstat(path_.c_str(), &info) == 0) {
        inode_ = info.st_ino;
    }
    wake_.reset(::eventfd(0, EFD_CLOEXEC));
    shared_->stopping.reset(::eventfd(0, EFD_CLOEXEC));
    if (!wake_ || !shared_->stopping) {
        failWith("listen", errno, fd, &path_);
    }
    listening_ = std::move(fd);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

AIControlListener::~AIControlListener() { stop(); }

void AIControlListener::stop() {
    if (stopped_) {
        return;
    }
    stopped_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wake_.get(), &one, sizeof one);
    if (acceptThread_.joinable()) {
        acceptThread_.join();
    }
    if (shared_->stopping) {
        [[maybe_unused]] const auto cancelled = ::write(shared_->stopping.get(), &one, sizeof one);
        std::unique_lock lock(shared_->mutex);
        shared_->idle.wait(lock, [this] { return shared_->serving == 0; });
    }
    listening_.reset();
    struct stat info {};
    if (::lstat(path_.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_ino == inode_) {
        ::unlink(path_.c_str());
    }
}

void AIControlListener::acceptLoop() {
    for (;;) {
        pollfd entries[2] = {{listening_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (entries[1].revents != 0) {
            return;
        }
        for (;;) {
            FileDescriptor connection(::accept4(listening_.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!connection) {
                break;
            }
            const auto peer = UnixSocket::peerUID(connection.get());
            if (!peer || *peer != shared_->peerUID) {
                continue;  // closed without a word
            }
            {
                const std::lock_guard guard(shared_->mutex);
                ++shared_->serving;
            }
            std::thread([shared = shared_, connection = std::move(connection)]() mutable {
                struct Done {
                    Shared& shared;
                    ~Done() {
                        const std::lock_guard guard(shared.mutex);
                        if (--shared.serving == 0) {
                            shared.idle.notify_all();
                        }
                    }
                } done{*shared};
                try {
                    serve(std::move(connection), shared->handler, shared->stopping.get());
                } catch (const std::exception&) {
                    // A connection that fails mid-reply is simply dropped.
                }
            }).detach();
        }
    }
}

}  // namespace tavrin
