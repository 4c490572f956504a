#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

// A failed atomic write; the message names the file and the system's reason.
class AtomicFileError : public TavrinError {
public:
    using TavrinError::TavrinError;
};

// Replaces files so that a crash leaves either the old contents or the new ones, never a mixture.
namespace AtomicFile {

// Writes the bytes to a temporary file beside the target, flushes it to disk, renames it over the target and
// flushes the folder. The target's folder must exist. A regular file being replaced keeps its permission bits
// (without set-user-id, set-group-id and sticky bits); anything else, a link included, gives way to a new file
// with mode 0644 less the umask. Throws AtomicFileError; the target is then untouched and no temporary file is
// left behind.
void write(const std::filesystem::path& target, std::string_view bytes);
// The same for the entry `name` (a plain file name) of an open folder, so that what the folder's path leads to
// can't change under the write; `shownAs` names the target in errors and for ScopedFault.
void writeAt(int folder, const std::string& name, std::string_view bytes, const std::filesystem::path& shownAs);

// The same for a file that holds secrets: the file has mode 0600 (read and write for its owner alone) from its first
// byte on, whatever the target's mode was.
void writeOwnerOnly(const std::filesystem::path& target, std::string_view bytes);

// The steps of a write, in order.
enum class Step { createTemporary, write, flush, rename };

// While it lives, writes on this thread to a target with the given file name (any name when empty) fail at the
// step as a full disk or a crash would, so that tests can show what a failed write leaves behind.
class ScopedFault {
public:
    explicit ScopedFault(Step step, std::string fileName = {});
    ~ScopedFault();
    ScopedFault(const ScopedFault&) = delete;
    ScopedFault& operator=(const ScopedFault&) = delete;

    Step step() const { return step_; }
    bool matches(const std::filesystem::path& target) const;

private:
    Step step_;
    std::string fileName_;
    ScopedFault* previous_;
};

}  // namespace AtomicFile

}  // namespace tavrin
