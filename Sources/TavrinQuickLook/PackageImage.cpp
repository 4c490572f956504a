#include "PackageImage.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "TavrinCore/Platform/FileDescriptor.h"

namespace tavrin::PackageImage {

namespace {

// Opens the relative path below the folder; nothing on the way may leave it.
int openBeneath(int folder, const char* relative) {
    open_how how{};
    how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, folder, relative, &how, sizeof how);
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) {
        return static_cast<int>(fd);
    }
    // Without openat2: each component on its own, links refused.
    std::string_view rest(relative);
    int current = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    while (current >= 0) {
        const std::size_t slash = rest.find('/');
        const std::string component(rest.substr(0, slash));
        if (component.empty() || component == "..") {
            ::close(current);
            errno = EXDEV;
            return -1;
        }
        const bool last = slash == std::string_view::npos;
        const int next = ::openat(current, component.c_str(),
                                  O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | (last ? 0 : O_DIRECTORY));
        ::close(current);
        if (last || next < 0) {
            return next;
        }
        current = next;
        rest.remove_prefix(slash + 1);
    }
    return -1;
}

std::optional<std::string> readCandidate(int package, const char* relative) {
    const FileDescriptor file(openBeneath(package, relative));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        static_cast<std::size_t>(status.st_size) > maxBytes) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace

std::optional<std::string> read(const std::filesystem::path& package) {
    const FileDescriptor folder(::open(package.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) {
        return std::nullopt;
    }
    for (const char* candidate : candidates) {
        if (auto bytes = readCandidate(folder.get(), candidate)) {
            return bytes;
        }
    }
    return std::nullopt;
}

}  // namespace tavrin::PackageImage
