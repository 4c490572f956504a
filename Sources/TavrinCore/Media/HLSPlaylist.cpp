#include "TavrinCore/Media/HLSPlaylist.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <system_error>
#include <vector>

#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Platform/FileDescriptor.h"
#include "TavrinCore/Platform/FileSystem.h"
#include "TavrinCore/Platform/PackagePath.h"

namespace tavrin::HLSPlaylist {

namespace {

constexpr std::string_view mapTag = "#EXT-X-MAP:";
constexpr std::string_view uriOpening = "URI=\"";

// The length of the line break at the position, 0 when there is none.
std::size_t lineBreakAt(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
        return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    }
    if (c == '\n' || c == '\v' || c == '\f') {
        return 1;
    }
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
        return 2;
    }
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
        return 3;
    }
    return 0;
}

// The length of a space separator or tab at the position, 0 when there is none.
std::size_t spaceAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    const unsigned c = byte(i);
    if (c == ' ' || c == '\t') {
        return 1;
    }
    if (c == 0xC2 && byte(i + 1) == 0xA0) {
        return 2;
    }
    if (c == 0xE1 && byte(i + 1) == 0x9A && byte(i + 2) == 0x80) {
        return 3;
    }
    if (c == 0xE2 && byte(i + 1) == 0x80 && (byte(i + 2) <= 0x8A || byte(i + 2) == 0xAF) && byte(i + 2) >= 0x80) {
        return 3;
    }
    if (c == 0xE2 && byte(i + 1) == 0x81 && byte(i + 2) == 0x9F) {
        return 3;
    }
    if (c == 0xE3 && byte(i + 1) == 0x80 && byte(i + 2) == 0x80) {
        return 3;
    }
    return 0;
}

bool isBlank(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t space = spaceAt(line, i);
        if (space == 0) {
            return false;
        }
        i += space;
    }
    return true;
}

// One lock per joined movie, kept while someone holds it.
std::shared_ptr<std::mutex> lockFor(const std::filesystem::path& movie) {
    static std::mutex registryMutex;
    static std::map<std::string, std::weak_ptr<std::mutex>> registry;
    std::lock_guard guard(registryMutex);
    std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
    auto& slot = registry[movie.lexically_normal().string()];
    auto lock = slot.lock();
    if (!lock) {
        lock = std::make_shared<std::mutex>();
        slot = lock;
    }
    return lock;
}

std::error_code lastError() { return std::error_code(errno, std::generic_category()); }

std::string readPlaylist(const std::filesystem::path& playlist) {
    std::string text = FileSystem::read(playlist);
    if (!isUTF8(text)) {
        throw FileSystemError("read", playlist, std::make_error_code(std::errc::illegal_byte_sequence),
                              "not UTF-8 text");
    }
    return text;
}

// Appends the whole file to the descriptor; false when the file can't be read.
bool append(int out, const std::filesystem::path& file) {
    FileDescriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (in.get() < 0 || ::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    const auto fault = FileSystem::copyContents(in.get(), out);
    if (fault && fault->side == FileSystem::CopyFault::Side::write) {
        throw FileSystemError("write the joined movie for", file, std::error_code(fault->error, std::generic_category()));
    }
    return !fault;
}

}  // namespace

std::filesystem::path join(const std::filesystem::path& playlist, const std::filesystem::path& cache,
                           const std::filesystem::path& name) {
    std::filesystem::path relative = name.empty() ? playlist.filename() : name.lexically_normal();
    if (relative.is_absolute() || relative.empty() || *relative.begin() == ".." || !relative.has_filename()) {
        throw StudioError::invalidFormat("the playlist name “" + name.string() + "” can’t name a joined movie");
    }
    relative.replace_extension(".mp4");
    const std::filesystem::path movie = cache / relative;
    std::error_code error;
    std::filesystem::create_directories(movie.parent_path(), error);
    if (error) {
        throw FileSystemError("create", movie.parent_path(), error);
    }
    const auto lock = lockFor(movie);
    std::lock_guard guard(*lock);

    const auto playlistTime =
        FileSystem::modificationDate(playlist).value_or(std::chrono::system_clock::time_point::min());
    if (const auto movieTime = FileSystem::modificationDate(movie); movieTime && *movieTime >= playlistTime) {
        return movie;
    }
    const std::string text = readPlaylist(playlist);
    const std::vector<std::string> names = segmentNames(text);
    const std::string playlistName = playlist.filename().string();
    if (names.empty()) {
        throw StudioError::missingMedia("empty playlist " + playlistName);
    }
    const std::filesystem::path folder = playlist.parent_path();
    std::vector<std::filesystem::path> files;
    files.reserve(names.size());
    for (const std::string& name : names) {
        files.push_back(PackagePath::resolveInside(folder, name));
    }

    std::string pattern = movie.string() + ".partial-XXXXXX";
    FileDescriptor work(::mkostemp(pattern.data(), O_CLOEXEC));
    if (work.get() < 0) {
        throw FileSystemError("write", movie, lastError());
    }
    const std::filesystem::path workFile(pattern);
    const auto discard = [&] {
        work.reset();
        std::error_code ignored;
        std::filesystem::remove(workFile, ignored);
    };
    try {
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!append(work.get(), files[i])) {
                throw StudioError::missingMedia("missing segment " + names[i] + " of " + playlistName);
            }
        }
        if (::fsync(work.get()) != 0 || ::close(work.release()) != 0) {
            throw FileSystemError("write", movie, lastError());
        }
        std::filesystem::rename(workFile, movie, error);
        if (error) {
            throw FileSystemError("write", movie, error);
        }
    } catch (...) {
        discard();
        throw;
    }
    return movie;
}

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> found;
    std::size_t start = 0;
    const auto take = [&](std::string_view line) {
        if (!line.empty()) {
            found.push_back(line);
        }
    };
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t lineBreak = lineBreakAt(text, i);
        if (lineBreak == 0) {
            ++i;
            continue;
        }
        take(text.substr(start, i - start));
        i += lineBreak;
        start = i;
    }
    take(text.substr(start));
    return found;
}

std::vector<std::string> segmentNames(std::string_view text) {
    std::vector<std::string> names;
    for (const std::string_view line : lines(text)) {
        if (line.substr(0, mapTag.size()) == mapTag) {
            const std::size_t opening = line.find(uriOpening);
            if (opening != std::string_view::npos) {
                const std::size_t from = opening + uriOpening.size();
                const std::size_t closing = line.find('"', from);
                if (closing != std::string_view::npos) {
                    names.insert(names.begin(), std::string(line.substr(from, closing - from)));
                }
            }
            continue;
        }
        if (line.front() == '#' || isBlank(line)) {
            continue;
        }
        names.emplace_back(line);
    }
    return names;
}

bool isUTF8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        std::uint32_t point = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            point = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            point = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            point = c & 0x07;
        } else {
            return false;
        }
        if (i + length > bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            point = (point << 6) | (next & 0x3F);
        }
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace tavrin::HLSPlaylist
