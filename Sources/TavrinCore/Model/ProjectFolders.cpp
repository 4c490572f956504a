#include "TavrinCore/Model/ProjectFolders.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

#include "TavrinCore/Model/ProjectFormat.h"
#include "TavrinCore/Platform/FileSystem.h"
#include "TavrinCore/Platform/PackagePath.h"
#include "TavrinCore/Platform/UserFolders.h"

namespace fs = std::filesystem;

namespace tavrin::ProjectFolders {

namespace {

// One folder, however it is reached: its device and inode when it exists, else its resolved path. Paths are not
// lower-cased: on a case-sensitive file system two spellings are two folders, and on one that is not, the inode
// already makes them one.
using FolderKey = std::variant<std::pair<dev_t, ino_t>, std::string>;

FolderKey keyOf(const fs::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        return std::pair(info.st_dev, info.st_ino);
    }
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(folder, error);
    return (error ? folder : resolved).string();
}

}  // namespace

fs::path defaultRecordings() { return UserFolders::home() / "Tavrin Projects"; }

fs::path dedaruVivida() { return UserFolders::home() / "Dedaruvivida Projects"; }

std::vector<fs::path> unique(const std::vector<fs::path>& folders) {
    std::vector<fs::path> result;
    std::set<FolderKey> seen;
    for (const auto& folder : folders) {
        const fs::path standardized = PackagePath::standardized(folder);
        if (seen.insert(keyOf(standardized)).second) {
            result.push_back(standardized);
        }
    }
    return result;
}

std::vector<fs::path> shelfFolders(const fs::path& recordings) {
    std::vector<fs::path> result;
    for (auto& folder : unique({recordings, dedaruVivida()})) {
        if (FileSystem::entryExists(folder)) {
            result.push_back(std::move(folder));
        }
    }
    return result;
}

std::vector<RecentPackage> recentPackages(const std::vector<fs::path>& folders, std::size_t limit) {
    std::vector<RecentPackage> found;
    for (const auto& folder : unique(folders)) {
        std::vector<fs::path> listed;
        std::error_code error;
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
            listed.push_back(entry->path());
        }
        for (auto& path : listed) {
            if (!ProjectFormat::isProject(path)) {
                continue;
            }
            const auto modified = FileSystem::modificationDate(path);
            found.push_back({std::move(path), modified.value_or(std::chrono::system_clock::time_point::min())});
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const RecentPackage& a, const RecentPackage& b) { return a.modified > b.modified; });
    if (found.size() > limit) {
        found.resize(limit);
    }
    return found;
}

}  // namespace tavrin::ProjectFolders
