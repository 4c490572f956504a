#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

// A file-system call that failed; the message names the action, the file and the system's reason, as in
// "Couldn’t read “/home/ana/Demo.tavrin/project.json”: No such file or directory".
class FileSystemError : public TavrinError {
public:
    FileSystemError(std::string_view action, const std::filesystem::path& path, std::error_code code);
    FileSystemError(std::string_view action, const std::filesystem::path& path, std::error_code code,
                    std::string_view reason);

    const std::filesystem::path& path() const noexcept { return path_; }
    const std::error_code& code() const noexcept { return code_; }

private:
    std::filesystem::path path_;
    std::error_code code_;
};

namespace FileSystem {

// The whole content of a regular file (a link to one is followed). Anything else, such as a folder or a pipe, is
// refused rather than waited on. Throws FileSystemError.
std::string read(const std::filesystem::path& path);

// When the entry's contents last changed; a symbolic link itself unless followLinks. Absent when unreadable.
std::optional<std::chrono::system_clock::time_point> modificationDate(const std::filesystem::path& path,
                                                                      bool followLinks = true);

// Renames an entry, failing with EEXIST when something already has the new path (also when it appears at the
// same moment). Throws FileSystemError.
void moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Swaps two entries of one file system in one step, so that no moment has neither in place. Returns false,
// changing nothing, when the file system can't do that; throws FileSystemError for other failures.
bool exchange(const std::filesystem::path& first, const std::filesystem::path& second);

// Something, of any type, has the path (a symbolic link counts, whatever it points to).
bool entryExists(const std::filesystem::path& path);

// Where a copy between two descriptors stopped: the side that failed and the system's error number.
struct CopyFault {
    enum class Side { read, write };
    Side side;
    int error;
};

// Copies from the read position of `from` to its end into `to` at its write position, with the kernel's copy
// where it can, else through memory. Absent when everything was copied.
std::optional<CopyFault> copyContents(int from, int to);

// Copies a file, or a folder with everything below it, to a path where nothing is yet. A link given as `from`
// is followed; links below a folder are copied as links, never followed. Files and folders keep their permission
// bits. A failure removes whatever the copy made and throws FileSystemError ("copy" and the source file) with
// the system's own reason, such as "No space left on device".
void copy(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace FileSystem

}  // namespace tavrin
