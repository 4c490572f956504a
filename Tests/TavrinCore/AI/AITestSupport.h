#pragma once

#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "TavrinCore/AI/MCP/JSONValue.h"

namespace tavrin::testing {

using namespace std::chrono_literals;

// Lines written by another thread, with a wait for a condition on them.
class LineCollector {
public:
    void add(const std::string& line) {
        {
            const std::lock_guard guard(mutex_);
            lines_.push_back(line);
        }
        changed_.notify_all();
    }
    std::vector<std::string> lines() const {
        const std::lock_guard guard(mutex_);
        return lines_;
    }
    bool waitFor(const std::function<bool(const std::vector<std::string>&)>& done,
                 std::chrono::milliseconds timeout = 5000ms) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return done(lines_); });
    }
    bool waitForCount(std::size_t count, std::chrono::milliseconds timeout = 5000ms) {
        return waitFor([count](const auto& lines) { return lines.size() >= count; }, timeout);
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

// A count that other threads raise, with a wait for it to reach a value.
class Counter {
public:
    void add() {
        {
            const std::lock_guard guard(mutex_);
            ++count_;
        }
        changed_.notify_all();
    }
    int value() const {
        const std::lock_guard guard(mutex_);
        return count_;
    }
    // True once the count is at least the value; false when the time passed first.
    bool waitFor(int count, std::chrono::milliseconds timeout = 5000ms) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return count_ >= count; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

// Waits until the token stops or the time passes; true when it stopped.
inline bool waitForStop(std::stop_token stop, std::chrono::milliseconds limit) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    return wake.wait_for(lock, stop, limit, [&] { return stop.stop_requested(); });
}

// The threads of this process.
inline std::size_t threadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

// The user that a process runs as once threadless() has taken effect: "nobody" for root, since no thread limit
// binds root; else the user itself.
inline uid_t threadlessUser() { return ::geteuid() == 0 ? 65534 : ::geteuid(); }

// For a child process only: from now on no thread can be started, as on a machine at its thread limit (a limit
// of one process for the user, who runs more). Root hands the folder and everything in it to threadlessUser() and
// becomes that user first. False when this can't be done.
inline bool threadless(const std::filesystem::path& folder = {}) {
    if (::geteuid() == 0) {
        const uid_t user = threadlessUser();
        if (!folder.empty()) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
                ::lchown(entry.path().c_str(), user, user);
            }
            ::lchown(folder.c_str(), user, user);
        }
        if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) {
            return false;
        }
    }
    const rlimit one{1, 1};
    return ::setrlimit(RLIMIT_NPROC, &one) == 0;
}

// Reads lines from a descriptor with a time limit, keeping what follows a line for the next call.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}
    std::optional<std::string> next(std::chrono::milliseconds timeout = 5000ms) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return std::nullopt;
            }
            pollfd entry{fd_, POLLIN, 0};
            if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
                continue;
            }
            char chunk[65536];
            const ssize_t count = ::read(fd_, chunk, sizeof chunk);
            if (count <= 0) {
                return std::nullopt;
            }
            buffer_.append(chunk, static_cast<std::size_t>(count));
        }
    }

private:
    int fd_;
    std::string buffer_;
};

// The parsed message whose "id" is the given one, or null.
inline std::optional<JSONValue> messageWithID(const std::vector<std::string>& lines, const JSONValue& id) {
    for (const auto& line : lines) {
        const JSONValue message = JSONValue::parse(line);
        if (const auto* found = message["id"]; found != nullptr && *found == id) {
            return message;
        }
    }
    return std::nullopt;
}

}  // namespace tavrin::testing
