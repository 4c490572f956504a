#include "TavrinCore/AI/MCP/MCPReload.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "TavrinCore/Platform/FileDescriptor.h"

extern char** environ;

namespace tavrin::MCPReload {

namespace {

const std::string& name(std::string_view variable) {
    static const std::string pending(pendingLineVariable);
    static const std::string restarted(restartedVariable);
    static const std::string unread(unreadInputVariable);
    return variable == pendingLineVariable ? pending : variable == restartedVariable ? restarted : unread;
}

void clearHandOver() {
    ::unsetenv(name(pendingLineVariable).c_str());
    ::unsetenv(name(restartedVariable).c_str());
    ::unsetenv(name(unreadInputVariable).c_str());
}

}  // namespace

std::optional<Stamp> Stamp::of(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return Stamp{static_cast<std::uint64_t>(info.st_ino),
                 static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9};
}

bool shouldRestart(const Stamp& started, const std::optional<Stamp>& now, bool idle) {
    return idle && now.has_value() && !(*now == started);
}

int restart(const std::string& executable, const std::string& pendingLine, std::string_view unreadInput) {
    int unreadFD = -1;
    if (!unreadInput.empty()) {
        unreadFD = ::memfd_create("tavrin-mcp-unread", MFD_ALLOW_SEALING);
        if (unreadFD < 0 || !FileDescriptor::writeAll(unreadFD, unreadInput) || ::lseek(unreadFD, 0, SEEK_SET) != 0) {
            const int error = errno;
            if (unreadFD >= 0) {
                ::close(unreadFD);
            }
            return error;
        }
        ::fcntl(unreadFD, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
        ::setenv(name(unreadInputVariable).c_str(), std::to_string(unreadFD).c_str(), 1);
    }
    ::setenv(name(pendingLineVariable).c_str(), pendingLine.c_str(), 1);
    ::setenv(name(restartedVariable).c_str(), "1", 1);

    std::string program = executable;
    std::string mode = "mcp";
    char* arguments[] = {program.data(), mode.data(), nullptr};
    ::execve(executable.c_str(), arguments, environ);

    const int error = errno;
    clearHandOver();
    if (unreadFD >= 0) {
        ::close(unreadFD);
    }
    return error;
}

HandOver takeHandOver() {
    HandOver handOver;
    handOver.restarted = std::getenv(name(restartedVariable).c_str()) != nullptr;
    if (const char* pending = std::getenv(name(pendingLineVariable).c_str())) {
        handOver.pendingLine = pending;
    }
    if (const char* unread = std::getenv(name(unreadInputVariable).c_str())) {
        char* end = nullptr;
        const long fd = std::strtol(unread, &end, 10);
        struct stat info {};
        if (end != unread && *end == '\0' && fd > 2 && ::fstat(static_cast<int>(fd), &info) == 0 &&
            S_ISREG(info.st_mode)) {
            const FileDescriptor unreadFile(static_cast<int>(fd));
            handOver.unreadInput = FileDescriptor::readAll(unreadFile.get()).value_or("");
        }
    }
    clearHandOver();
    return handOver;
}

}  // namespace tavrin::MCPReload
