#include "TavrinCore/Platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "TavrinCore/Platform/FileDescriptor.h"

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

std::optional<CopyFault> copyContents(int from, int to) {
    for (;;) {
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, std::size_t{1} << 30, 0);
        if (copied == 0) {
            return std::nullopt;
        }
        if (copied < 0 && errno != EINTR) {
            // The kernel can't copy between these two, or one side failed: going on through memory tells which.
            break;
        }
    }
    std::vector<char> buffer(std::size_t{1} << 20);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return CopyFault{CopyFault::Side::read, errno};
        }
        if (got == 0) {
            return std::nullopt;
        }
        if (!FileDescriptor::writeAll(to, std::string_view(buffer.data(), static_cast<std::size_t>(got)))) {
            return CopyFault{CopyFault::Side::write, errno};
        }
    }
}

namespace {

[[noreturn]] void failCopying(const std::filesystem::path& from, int error) {
    throw FileSystemError("copy", from, std::error_code(error, std::generic_category()));
}

// Copies one entry; `made` turns true once the entry at `to` exists, so that only what the copy made is removed.
void copyEntry(const std::filesystem::path& from, const std::filesystem::path& to, bool followLink, bool& made) {
    struct stat info {};
    if ((followLink ? ::stat(from.c_str(), &info) : ::lstat(from.c_str(), &info)) != 0) {
        failCopying(from, errno);
    }
    if (S_ISLNK(info.st_mode)) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(from, error);
        if (error) {
            failCopying(from, error.value());
        }
        if (::symlink(target.c_str(), to.c_str()) != 0) {
            failCopying(from, errno);
        }
        made = true;
    } else if (S_ISDIR(info.st_mode)) {
        if (::mkdir(to.c_str(), (info.st_mode & 0777) | S_IRWXU) != 0) {
            failCopying(from, errno);
        }
        made = true;
        std::error_code error;
        for (std::filesystem::directory_iterator it(from, error), end; it != end; it.increment(error)) {
            bool madeInside = false;
            copyEntry(it->path(), to / it->path().filename(), false, madeInside);
        }
        if (error) {
            failCopying(from, error.value());
        }
        ::chmod(to.c_str(), info.st_mode & 0777);
    } else if (S_ISREG(info.st_mode)) {
        const FileDescriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW)));
        if (!in) {
            failCopying(from, errno);
        }
        const FileDescriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out) {
            failCopying(from, errno);
        }
        made = true;
        if (const auto fault = copyContents(in.get(), out.get())) {
            failCopying(from, fault->error);
        }
        if (::fchmod(out.get(), info.st_mode & 0777) != 0) {
            failCopying(from, errno);
        }
    } else {
        failCopying(from, ENOTSUP);
    }
}

}  // namespace

void copy(const std::filesystem::path& from, const std::filesystem::path& to) {
    bool made = false;
    try {
        copyEntry(from, to, true, made);
    } catch (...) {
        if (made) {
            std::error_code ignored;
            std::filesystem::remove_all(to, ignored);
        }
        throw;
    }
}

}  // namespace FileSystem

}  // namespace tavrin
