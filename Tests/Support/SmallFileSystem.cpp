#include "Support/SmallFileSystem.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

extern char** environ;

namespace tavrin::testing {

namespace {

using namespace std::chrono_literals;

// Waits for the process to end within the time; kills it when it does not.
void reap(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            return;
        }
        std::this_thread::sleep_for(5ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

}  // namespace

SmallFileSystem::SmallFileSystem(std::size_t bytes) {
    int input[2];
    int output[2];
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
        reason_ = "no pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    const std::string mountPoint = mountPoint_.path().string();
    const std::string script = "mount -t tmpfs -o size=" + std::to_string(bytes) +
                               ",mode=0777 tmpfs \"$0\" 2>/dev/null && echo ready && read line";
    std::vector<std::string> arguments{"unshare", "--user", "--map-root-user", "--mount", "--propagation",
                                       "private", "sh",     "-c",              script,    mountPoint};
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const int spawned = ::posix_spawnp(&helper_, "unshare", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    keepAlive_ = input[1];
    if (spawned != 0) {
        helper_ = -1;
        ::close(output[0]);
        reason_ = "unshare could not be started";
        return;
    }
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (answer.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd entry{output[0], POLLIN, 0};
        if (::poll(&entry, 1, 100) <= 0) {
            continue;
        }
        char chunk[64];
        const ssize_t count = ::read(output[0], chunk, sizeof chunk);
        if (count <= 0) {
            break;
        }
        answer.append(chunk, static_cast<std::size_t>(count));
    }
    ::close(output[0]);
    if (answer != "ready\n") {
        reason_ = "this system allows no private mount of a small file system";
        return;
    }
    path_ = std::filesystem::path("/proc") / std::to_string(helper_) / "root" / mountPoint_.path().relative_path();
}

SmallFileSystem::~SmallFileSystem() {
    if (keepAlive_ >= 0) {
        ::close(keepAlive_);
    }
    if (helper_ > 0) {
        reap(helper_, 5000ms);
    }
}

}  // namespace tavrin::testing
