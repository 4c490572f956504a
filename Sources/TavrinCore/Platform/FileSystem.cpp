#include "TavrinCore/Platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tavrin {

FileSystemError::FileSystemError(std::string_view action, const std::filesystem::path& path, std::error_code code)
    : TavrinError("Couldn’t " + std::string(action) + " “" + path.string() + "”: " + code.message()),
      path_(path),
      code_(code) {}

FileSystemError::FileSystemError(std::string_view action, const std::filesystem::path& path, std::error_code code,
                                 std::string_view reason)
    : TavrinError("Couldn’t " + std::string(action) + " “" + path.string() + "”: " + std::string(reason)),
      path_(path),
      code_(code) {}

namespace FileSystem {

namespace {

[[noreturn]] void failReading(const std::filesystem::path& path, int error) {
    throw FileSystemError("read", path, std::error_code(error, std::generic_category()));
}

}  // namespace

std::string read(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        failReading(path, errno);
    }
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};

    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        failReading(path, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        failReading(path, EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        throw FileSystemError("read", path, std::make_error_code(std::errc::invalid_argument), "not a regular file");
    }
    std::string bytes;
    if (info.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[64 * 1024];
    while (true) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            failReading(path, errno);
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

std::optional<std::chrono::system_clock::time_point> modificationDate(const std::filesystem::path& path,
                                                                      bool followLinks) {
    struct stat info {};
    if ((followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) {
        return std::nullopt;
    }
    const auto sinceEpoch = std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceEpoch));
}

void moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return;
    }
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // The file system can't refuse atomically: look first.
        if (entryExists(to)) {
            error = EEXIST;
        } else if (::rename(from.c_str(), to.c_str()) == 0) {
            return;
        } else {
            error = errno;
        }
    }
    throw FileSystemError("move", from, std::error_code(error, std::generic_category()));
}

bool exchange(const std::filesystem::path& first, const std::filesystem::path& second) {
    if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0) {
        return true;
    }
    const int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        return false;
    }
    throw FileSystemError("move", first, std::error_code(error, std::generic_category()));
}

bool entryExists(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace FileSystem

}  // namespace tavrin
