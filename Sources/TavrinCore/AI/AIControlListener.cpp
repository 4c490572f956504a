#include "TavrinCore/AI/AIControlListener.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "TavrinCore/Foundation/JSONTree.h"

namespace tavrin {

struct AIControlListener::Shared {
    Handler handler;
    uid_t peerUID = 0;
    FileDescriptor listening;
    // Readable once the listener stops: threads waiting for a request line give up, and those that find accept()
    // failing know why.
    FileDescriptor stopping;
    // The connections whose handlers run, watched for a hang-up.
    FileDescriptor hangUps;

    std::mutex mutex;  // guards everything below
    std::condition_variable allDone;
    bool stopped = false;
    std::size_t workers = 0;    // threads alive
    std::size_t accepting = 0;  // of them, waiting for a connection
    struct Watched {
        int fd;
        std::stop_source* stop;
    };
    std::unordered_map<std::uint64_t, Watched> watched;
    std::uint64_t nextWatch = 1;

    static void work(const std::shared_ptr<Shared>& self);
    // Starts one more thread to accept with; false when none can be started. Called with the mutex held.
    bool addWorker(const std::shared_ptr<Shared>& self);
    void serve(FileDescriptor connection);
    void watchHangUps();
    std::uint64_t watch(int fd, std::stop_source& stop);
    void unwatch(std::uint64_t token);
    bool isStopping() const;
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
    struct stat info {};
    if (::lstat(path_.c_str(), &info) == 0) {
        inode_ = info.st_ino;
    }
    shared_->stopping.reset(::eventfd(0, EFD_CLOEXEC));
    shared_->hangUps.reset(::epoll_create1(EPOLL_CLOEXEC));
    epoll_event stopEvent{};
    stopEvent.events = EPOLLIN;
    stopEvent.data.u64 = 0;
    if (!shared_->stopping || !shared_->hangUps ||
        ::epoll_ctl(shared_->hangUps.get(), EPOLL_CTL_ADD, shared_->stopping.get(), &stopEvent) != 0) {
        failWith("listen", errno, fd, &path_);
    }
    shared_->listening = std::move(fd);
    try {
        watcher_ = std::thread([shared = shared_] { shared->watchHangUps(); });
    } catch (const std::system_error& error) {
        failWith("listen", error.code().value(), shared_->listening, &path_);
    }
    bool started = false;
    {
        const std::lock_guard guard(shared_->mutex);
        started = shared_->addWorker(shared_);
    }
    if (!started) {
        stop();
        throw UnixSocket::Failure::system("listen", EAGAIN);
    }
}

AIControlListener::~AIControlListener() { stop(); }

void AIControlListener::stop() {
    if (stopped_) {
        return;
    }
    stopped_ = true;
    {
        // Every handler still running is cancelled, and one that starts from now on is cancelled at once.
        std::unique_lock lock(shared_->mutex);
        shared_->stopped = true;
        for (auto& [token, watched] : shared_->watched) {
            watched.stop->request_stop();
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(shared_->stopping.get(), &one, sizeof one);
        // Threads waiting in accept() return from it.
        ::shutdown(shared_->listening.get(), SHUT_RDWR);
        shared_->allDone.wait(lock, [this] { return shared_->workers == 0; });
    }
    if (watcher_.joinable()) {
        watcher_.join();
    }
    shared_->listening.reset();
    struct stat info {};
    if (::lstat(path_.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_ino == inode_) {
        ::unlink(path_.c_str());
    }
}

bool AIControlListener::Shared::isStopping() const {
    pollfd entry{stopping.get(), POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0;
}

bool AIControlListener::Shared::addWorker(const std::shared_ptr<Shared>& self) {
    if (workers >= maxConnections) {
        return false;
    }
    try {
        std::thread([self] { work(self); }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    ++workers;
    ++accepting;
    return true;
}

// One thread of the pool: waits for a connection, serves it from start to end, and goes back to waiting, unless
// enough others already wait.
void AIControlListener::Shared::work(const std::shared_ptr<Shared>& self) {
    // Two threads waiting at once take the next two connections without a thread being started for either.
    constexpr std::size_t waitingThreads = 2;
    Shared& shared = *self;
    for (;;) {
        // The kernel hands each connection to one of the threads waiting here, and wakes only that one.
        FileDescriptor connection(::accept4(shared.listening.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!connection) {
            const int error = errno;
            if (shared.isStopping()) {
                break;
            }
            if (error != EINTR && error != ECONNABORTED) {
                // Out of descriptors or memory: the connection stays queued, so wait a moment rather than spin.
                pollfd stop{shared.stopping.get(), POLLIN, 0};
                ::poll(&stop, 1, 100);
            }
            continue;
        }
        const auto peer = UnixSocket::peerUID(connection.get());
        if (!peer || *peer != shared.peerUID) {
            continue;  // closed without a word
        }
        {
            const std::lock_guard guard(shared.mutex);
            --shared.accepting;
            if (shared.accepting == 0 && !shared.stopped) {
                shared.addWorker(self);
            }
        }
        try {
            shared.serve(std::move(connection));
        } catch (const std::exception&) {
            // A connection that fails mid-reply is simply dropped.
        }
        const std::lock_guard guard(shared.mutex);
        if (shared.accepting >= waitingThreads || shared.stopped) {
            if (--shared.workers == 0) {
                shared.allDone.notify_all();
            }
            return;
        }
        ++shared.accepting;
    }
    const std::lock_guard guard(shared.mutex);
    --shared.accepting;
    if (--shared.workers == 0) {
        shared.allDone.notify_all();
    }
}

void AIControlListener::Shared::serve(FileDescriptor connection) {
    const auto line = UnixSocket::readLine(connection.get(), UnixSocket::Clock::now() + std::chrono::seconds(10),
                                           maxRequestBytes, [this] { return isStopping(); });
    if (isStopping()) {
        return;
    }
    const auto request = line ? decodeRequest(*line) : std::nullopt;
    if (!request) {
        writeReply(connection.get(), AIControlReply::failure(std::string(notUnderstood)));
        return;
    }

    std::stop_source stop;
    const std::uint64_t token = watch(connection.get(), stop);
    AIControlReply reply;
    try {
        reply = handler(*request, stop.get_token());
    } catch (const std::exception& error) {
        reply = AIControlReply::failure(error.what());
    }
    unwatch(token);
    // A client that hung up, or a listener that stopped, gets no reply.
    if (!stop.stop_requested()) {
        writeReply(connection.get(), reply);
    }
}

// Watches the connection for a hang-up while its handler runs; a hang-up (or a stop) cancels the handler.
std::uint64_t AIControlListener::Shared::watch(int fd, std::stop_source& stop) {
    const std::lock_guard guard(mutex);
    if (stopped) {
        stop.request_stop();
        return 0;
    }
    const std::uint64_t token = nextWatch++;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.u64 = token;
    if (::epoll_ctl(hangUps.get(), EPOLL_CTL_ADD, fd, &event) != 0) {
        return 0;  // unwatched: the handler runs to its end
    }
    watched.emplace(token, Watched{fd, &stop});
    return token;
}

void AIControlListener::Shared::unwatch(std::uint64_t token) {
    const std::lock_guard guard(mutex);
    if (const auto it = watched.find(token); it != watched.end()) {
        ::epoll_ctl(hangUps.get(), EPOLL_CTL_DEL, it->second.fd, nullptr);
        watched.erase(it);
    }
}

void AIControlListener::Shared::watchHangUps() {
    epoll_event events[16];
    for (;;) {
        const int count = ::epoll_wait(hangUps.get(), events, 16, -1);
        if (count < 0 && errno != EINTR) {
            return;
        }
        const std::lock_guard guard(mutex);
        for (int i = 0; i < count; ++i) {
            const std::uint64_t token = events[i].data.u64;
            if (token == 0) {
                return;  // stopping: the handlers were cancelled by stop()
            }
            const auto it = watched.find(token);
            if (it == watched.end()) {
                continue;  // its handler has just returned
            }
            // Bytes after the request line are read and dropped; an end of input or an error is a hang-up.
            char bytes[4096];
            const ssize_t got = ::recv(it->second.fd, bytes, sizeof bytes, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
                it->second.stop->request_stop();
                ::epoll_ctl(hangUps.get(), EPOLL_CTL_DEL, it->second.fd, nullptr);
                watched.erase(it);
            }
        }
    }
}

}  // namespace tavrin
