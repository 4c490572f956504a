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
    Temporary(int descriptor, std::string path) : descriptor_(descriptor), path_(std::move(path)) {}
    ~Temporary() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        if (!committed_) {
            ::unlink(path_.c_str());
        }
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    int descriptor() const { return descriptor_; }
    const std::string& path() const { return path_; }
    int close() {
        const int result = ::close(descriptor_);
        descriptor_ = -1;
        return result;
    }
    void commit() { committed_ = true; }

private:
    int descriptor_;
    std::string path_;
    bool committed_ = false;
};

thread_local ScopedFault* activeFault = nullptr;

void failIfInjected(const std::filesystem::path& target, Step step, std::string_view name) {
    if (activeFault != nullptr && activeFault->step() == step && activeFault->matches(target)) {
        fail(target, name, EIO);
    }
}

void syncFolder(const std::filesystem::path& folder) {
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        // The rename has happened; a folder that cannot be flushed does not undo it.
        ::fsync(descriptor);
        ::close(descriptor);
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

void replace(const std::filesystem::path& target, std::string_view bytes, bool ownerOnly) {
    const std::filesystem::path folder = target.parent_path();
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    failIfInjected(target, Step::createTemporary, "creating a temporary file");
    const int descriptor = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (descriptor < 0) {
        fail(target, "creating a temporary file", errno);
    }
    Temporary temporary(descriptor, buffer.data());

    mode_t mode = 0644;
    struct stat existing {};
    if (ownerOnly) {
        mode = 0600;
    } else if (::stat(target.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        mode &= ~processUmask();
    }
    if (::fchmod(temporary.descriptor(), mode) != 0) {
        fail(target, "setting permissions", errno);
    }

    failIfInjected(target, Step::write, "writing");
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(temporary.descriptor(), bytes.data() + written, bytes.size() - written);
        if (result < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(target, "writing", errno);
        }
        written += static_cast<std::size_t>(result);
    }
    failIfInjected(target, Step::flush, "flushing");
    if (::fsync(temporary.descriptor()) != 0) {
        fail(target, "flushing", errno);
    }
    if (temporary.close() != 0) {
        fail(target, "closing", errno);
    }
    failIfInjected(target, Step::rename, "renaming");
    if (::rename(temporary.path().c_str(), target.c_str()) != 0) {
        fail(target, "renaming", errno);
    }
    temporary.commit();
    syncFolder(folder);
}

}  // namespace

void write(const std::filesystem::path& target, std::string_view bytes) { replace(target, bytes, false); }

void writeOwnerOnly(const std::filesystem::path& target, std::string_view bytes) { replace(target, bytes, true); }

}  // namespace tavrin::AtomicFile
