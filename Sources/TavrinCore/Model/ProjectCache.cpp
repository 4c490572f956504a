#include "TavrinCore/Model/ProjectCache.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>

#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileSystem.h"
#include "TavrinCore/Platform/PackagePath.h"
#include "TavrinCore/Platform/UserFolders.h"

namespace fs = std::filesystem;

namespace tavrin::ProjectCache {

namespace {

std::optional<Owner> readOwner(const fs::path& folder) {
    try {
        return JSONTree::decode<Owner>(JSONTree::parse(FileSystem::read(folder / ownerFile)));
    } catch (const TavrinError&) {
        return std::nullopt;
    }
}

// Seconds since the entry's modification; infinity when the date can't be read.
double ageOf(const fs::path& path, std::chrono::system_clock::time_point now) {
    const auto modified = FileSystem::modificationDate(path, false);
    if (!modified) {
        return std::numeric_limits<double>::infinity();
    }
    return std::chrono::duration<double>(now - *modified).count();
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool isOnVolumeRoot(const fs::path& path) {
    return std::any_of(volumeRoots.begin(), volumeRoots.end(),
                       [&](std::string_view root) { return PackagePath::isAtOrBelow(path, fs::path(root)); });
}

fs::path resolved(const fs::path& path) {
    std::error_code error;
    fs::path result = fs::weakly_canonical(path, error);
    return PackagePath::standardized(error ? path : result);
}

// Undoes the octal escapes (\040 for a space) of /proc/self/mountinfo.
std::string unescapeMountField(std::string_view field) {
    const auto isOctal = [&](std::size_t at) { return field[at] >= '0' && field[at] <= '7'; };
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
            text.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
        } else {
            text.push_back(field[i]);
        }
    }
    return text;
}

class Pruner {
public:
    Pruner(std::chrono::system_clock::time_point now, double maxAge, const std::vector<fs::path>& volumeMounts)
        : now_(now), maxAge_(maxAge), volumeMounts_(volumeMounts) {}

    void folder(const fs::path& entry, const std::string& name, const std::vector<fs::path>& spared) {
        if (name.find('-') == std::string::npos ||
            std::find(spared.begin(), spared.end(), resolved(entry)) != spared.end()) {
            return;
        }
        const auto owner = readOwner(entry);
        const double age = ageOf(owner ? entry / ownerFile : entry, now_);
        if (age < minimumAge) {
            return;
        }
        if (age > maxAge_ || (owner && isPackageGone(owner->path, volumeMounts_))) {
            remove(entry);
        }
    }

    void file(const fs::path& entry, const std::string& name) {
        const auto group = std::find_if(deviceFileGroups.begin(), deviceFileGroups.end(),
                                        [&](std::string_view prefix) { return startsWith(name, prefix); });
        if (group == deviceFileGroups.end()) {
            return;
        }
        const auto modified = FileSystem::modificationDate(entry, false)
                                  .value_or(std::chrono::system_clock::time_point::min());
        const auto newest = newest_.find(*group);
        if (newest == newest_.end()) {
            newest_.emplace(*group, Dated{entry, modified});
            return;
        }
        const bool isNewer = modified > newest->second.modified;
        const Dated loser = isNewer ? newest->second : Dated{entry, modified};
        if (ageOf(loser.path, now_) > minimumAge) {
            remove(loser.path);
        }
        if (isNewer) {
            newest->second = Dated{entry, modified};
        }
    }

    Result result() const { return result_; }

private:
    struct Dated {
        fs::path path;
        std::chrono::system_clock::time_point modified;
    };

    void remove(const fs::path& path) {
        const std::int64_t size = allocatedSize(path);
        std::error_code error;
        fs::remove_all(path, error);
        if (!error) {
            result_.removed += 1;
            result_.bytes += size;
        }
    }

    std::chrono::system_clock::time_point now_;
    double maxAge_;
    const std::vector<fs::path>& volumeMounts_;
    std::map<std::string_view, Dated> newest_;
    Result result_;
};

}  // namespace

fs::path root() { return UserFolders::caches(); }

void markUsed(const fs::path& cache, const fs::path& package) {
    std::error_code ignored;
    fs::create_directories(cache, ignored);
    const std::string path = PackagePath::standardized(package).string();
    const fs::path file = cache / ownerFile;
    if (const auto owner = readOwner(cache); owner && owner->path == path) {
        ::utimensat(AT_FDCWD, file.c_str(), nullptr, 0);
        return;
    }
    try {
        AtomicFile::write(file, JSONTree::data(Owner{path}.encode(), false, true));
    } catch (const TavrinError&) {
    }
}

void markUsed(const ProjectDocument& document) {
    try {
        markUsed(document.cachePath(), document.path());
    } catch (const StudioError&) {
        // An id that can't name a folder has no cache.
    }
}

Result prune(const fs::path& root, const std::vector<fs::path>& keeping, std::chrono::system_clock::time_point now,
             double maxAge) {
    return prune(root, keeping, now, maxAge, mountedVolumes());
}

Result prune(const fs::path& root, const std::vector<fs::path>& keeping, std::chrono::system_clock::time_point now,
             double maxAge, const std::vector<fs::path>& volumeMounts) {
    std::vector<fs::path> entries;
    std::error_code error;
    for (fs::directory_iterator entry(root, error), end; !error && entry != end; entry.increment(error)) {
        entries.push_back(entry->path());
    }
    std::vector<fs::path> spared;
    for (const auto& folder : keeping) {
        spared.push_back(resolved(folder));
    }

    Pruner pruner(now, maxAge, volumeMounts);
    for (const auto& entry : entries) {
        const std::string name = entry.filename().string();
        if (startsWith(name, ".") || startsWith(name, "com.apple.") ||
            std::find(keep.begin(), keep.end(), name) != keep.end()) {
            continue;
        }
        std::error_code statusError;
        const auto status = fs::symlink_status(entry, statusError);
        if (!statusError && fs::is_directory(status)) {
            pruner.folder(entry, name, spared);
        } else {
            pruner.file(entry, name);
        }
    }
    return pruner.result();
}

bool isPackageGone(const fs::path& package, const std::vector<fs::path>& volumeMounts) {
    if (FileSystem::entryExists(package)) {
        return false;
    }
    const fs::path path = PackagePath::standardized(package);
    if (!isOnVolumeRoot(path)) {
        return true;
    }
    return std::any_of(volumeMounts.begin(), volumeMounts.end(), [&](const fs::path& mount) {
        return isOnVolumeRoot(mount) && PackagePath::isAtOrBelow(path, mount) && path != mount;
    });
}

std::vector<fs::path> mountedVolumes() {
    std::vector<fs::path> mounts;
    std::string text;
    try {
        text = FileSystem::read("/proc/self/mountinfo");
    } catch (const TavrinError&) {
        return mounts;
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint;
        if (fields >> id >> parent >> device >> root >> mountPoint) {
            fs::path path(unescapeMountField(mountPoint));
            if (isOnVolumeRoot(path)) {
                mounts.push_back(std::move(path));
            }
        }
    }
    return mounts;
}

std::int64_t allocatedSize(const fs::path& path) {
    const auto sizeOf = [](const fs::path& item) -> std::int64_t {
        struct stat info {};
        return ::lstat(item.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_blocks) * 512 : 0;
    };
    std::int64_t total = sizeOf(path);
    std::error_code error;
    std::error_code statusError;
    if (!fs::is_directory(fs::symlink_status(path, statusError)) || statusError) {
        return total;
    }
    for (fs::recursive_directory_iterator item(path, fs::directory_options::skip_permission_denied, error), end;
         !error && item != end; item.increment(error)) {
        total += sizeOf(item->path());
    }
    return total;
}

}  // namespace tavrin::ProjectCache
