#include "Support/ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

extern char** environ;

namespace tavrin::testing {

namespace {

// Both ends of a pipe, closed when it goes away.
struct Pipe {
    std::array<int, 2> ends{-1, -1};
    Pipe() {
        if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
            ends = {-1, -1};
        }
    }
    ~Pipe() {
        closeEnd(0);
        closeEnd(1);
    }
    void closeEnd(int i) {
        if (ends[std::size_t(i)] >= 0) {
            ::close(ends[std::size_t(i)]);
            ends[std::size_t(i)] = -1;
        }
    }
};

std::vector<std::string> environmentWith(const std::map<std::string, std::string>& variables) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (!variables.contains(std::string(text.substr(0, text.find('='))))) {
            entries.emplace_back(text);
        }
    }
    for (const auto& [name, value] : variables) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& text : strings) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

}  // namespace

ProgramRun ProgramRun::run(const std::vector<std::string>& command, const std::filesystem::path& folder,
                           const std::map<std::string, std::string>& variables, std::chrono::milliseconds deadline) {
    ProgramRun result;
    Pipe out;
    Pipe err;
    if (command.empty() || out.ends[0] < 0 || err.ends[0] < 0) {
        ADD_FAILURE() << "no program, or no pipes: " << std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.ends[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err.ends[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // A group of its own, so that what it starts in turn ends with it at the deadline.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    std::vector<std::string> arguments = command;
    std::vector<std::string> environment = environmentWith(variables);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, command[0].c_str(), &actions, &attributes, pointers(arguments).data(),
                                      pointers(environment).data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    out.closeEnd(1);
    err.closeEnd(1);
    if (spawned != 0) {
        ADD_FAILURE() << "couldn't start " << command[0] << ": " << std::strerror(spawned);
        return result;
    }

    const auto end = std::chrono::steady_clock::now() + deadline;
    std::array<pollfd, 2> streams{pollfd{out.ends[0], POLLIN, 0}, pollfd{err.ends[0], POLLIN, 0}};
    std::array<std::string*, 2> texts{&result.out, &result.err};
    bool late = false;
    while (streams[0].fd >= 0 || streams[1].fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            late = true;
            break;
        }
        if (::poll(streams.data(), streams.size(), int(left.count())) < 0 && errno != EINTR) {
            break;
        }
        for (std::size_t i = 0; i < streams.size(); ++i) {
            if (streams[i].fd < 0 || streams[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t count = ::read(streams[i].fd, buffer, sizeof buffer);
            if (count > 0) {
                texts[i]->append(buffer, std::size_t(count));
            } else if (count == 0 || errno != EINTR) {
                streams[i].fd = -1;  // the Pipe closes it
            }
        }
    }
    if (late) {
        ::kill(-pid, SIGKILL);
        ADD_FAILURE() << command[0] << " still ran after " << deadline.count() << " ms; killed";
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace tavrin::testing
