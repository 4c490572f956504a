#include "TavrinCore/Platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/ShortID.h"
#include "TavrinCore/Platform/FileDescriptor.h"

namespace tavrin::AtomicFile {

namespace {

[[noreturn]] void fail(const std::filesystem::path& target, std::string_view step, int error) {
    throw AtomicFileError("Couldn’t write “" + target.string() + "”: " + std::string(step) + " failed (" +
                          std::strerror(error) + ")");
}

// The umask read from the kernel's status of this process: setting and restoring it would change it for a moment
// for every thread that creates a file meanwhile.
mode_t processUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            mode_t mask = 0;
            const char* first = line.c_str() + 6;
            while (*first == ' ' || *first == '\t') {
                ++first;
            }
            const char* last = line.c_str() + line.size();
            if (std::from_chars(first, last, mask, 8).ec == std::errc()) {
                return mask & 0777;
            }
        }
    }
    return 022;
}

// Closes the descriptor and removes the temporary file unless the write was committed.
class Temporary {
public:
    Temporary(int folder, int descriptor, std::string name)
        : folder_(folder), descriptor_(descriptor), name_(std::move(name)) {}
    ~Temporary() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        if (!committed_) {
            ::unlinkat(folder_, name_.c_str(), 0);
        }
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    int descriptor() const { return descriptor_; }
    const std::string& name() const { return name_; }
    int close() {
        const int result = ::close(descriptor_);
        descriptor_ = -1;
        return result;
    }
    void commit() { committed_ = true; }

private:
    int folder_;
    int descriptor_;
    std::string name_;
    bool committed_ = false;
};

thread_local ScopedFault* activeFault = nullptr;

void failIfInjected(const std::filesystem::path& target, Step step, std::string_view name) {
    if (activeFault != nullptr && activeFault->step() == step && activeFault->matches(target)) {
        fail(target, name, EIO);
    }
}

}  // namespace

ScopedFault::ScopedFault(Step step, std::string fileName)
    : step_(step), fileName_(std::move(fileName)), previous_(activeFault) {
    activeFault = this;
}

ScopedFault::~ScopedFault() { activeFault = previous_; }

bool ScopedFault::matches(const std::filesystem::path& target) const {
    return fileName_.empty() || target.filename() == fileName_;
}

namespace {

void replaceAt(int folder, const std::string& name, std::string_view bytes, const std::filesystem::path& shownAs,
               bool ownerOnly) {
    failIfInjected(shownAs, Step::createTemporary, "creating a temporary file");
    int descriptor = -1;
    std::string temporaryName;
    while (descriptor < 0) {
        temporaryName = "." + name + "." + ShortID::make();
        descriptor = ::openat(folder, temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0 && errno != EEXIST) {
            fail(shownAs, "creating a temporary file", errno);
        }
    }
    Temporary temporary(folder, descriptor, temporaryName);

    // The permission bits of the regular file being replaced, never those of whatever a link there leads to, and
    // never its set-id bits.
    mode_t mode = 0600;
    if (!ownerOnly) {
        struct stat existing {};
        const bool replacesFile =
            ::fstatat(folder, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(existing.st_mode);
        mode = replacesFile ? existing.st_mode & 0777 : 0644 & ~processUmask();
    }
    if (::fchmod(temporary.descriptor(), mode) != 0) {
        fail(shownAs, "setting permissions", errno);
    }

    failIfInjected(shownAs, Step::write, "writing");
    if (!FileDescriptor::writeAll(temporary.descriptor(), bytes)) {
        fail(shownAs, "writing", errno);
    }
    failIfInjected(shownAs, Step::flush, "flushing");
    if (::fsync(temporary.descriptor()) != 0) {
        fail(shownAs, "flushing", errno);
    }
    if (temporary.close() != 0) {
        fail(shownAs, "closing", errno);
    }
    failIfInjected(shownAs, Step::rename, "renaming");
    if (::renameat(folder, temporary.name().c_str(), folder, name.c_str()) != 0) {
        fail(shownAs, "renaming", errno);
    }
    temporary.commit();
    // The rename has happened; a folder that cannot be flushed does not undo it.
    ::fsync(folder);
}

void replace(const std::filesystem::path& target, std::string_view bytes, bool ownerOnly) {
    const std::filesystem::path folder = target.parent_path();
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        fail(target, "creating a temporary file", errno);
    }
    const FileDescriptor opened(descriptor);
    replaceAt(opened.get(), target.filename().string(), bytes, target, ownerOnly);
}

}  // namespace

void write(const std::filesystem::path& target, std::string_view bytes) { replace(target, bytes, false); }

void writeOwnerOnly(const std::filesystem::path& target, std::string_view bytes) { replace(target, bytes, true); }

void writeAt(int folder, const std::string& name, std::string_view bytes, const std::filesystem::path& shownAs) {
    replaceAt(folder, name, bytes, shownAs, false);
}

}  // namespace tavrin::AtomicFile
