#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

class ProjectDocument;

// The per-project cache folders (joined movies, render-session results) in the caches folder, each named after
// its project's id and the hash of its package path and holding an owner.json that names the package. Nothing
// here reports an error: a file-system failure leaves that item as it was and the work goes on.
namespace ProjectCache {

inline constexpr std::string_view ownerFile = "owner.json";
// Folders of the root that belong to other parts of the application.
inline constexpr std::array<std::string_view, 2> keep = {"LinkThumbnails", "Wallpapers"};
// Folders unused for longer are removed whether or not their package still exists: 30 days, in seconds.
inline constexpr double maxAge = 2'592'000;
// Younger folders and files are never removed.
inline constexpr double minimumAge = 3600;
// Groups of device-frame cache files in the root; the newest file of each group stays.
inline constexpr std::array<std::string_view, 2> deviceFileGroups = {"device-hole-aspects-", "device-catalog-"};
// Where removable volumes are mounted.
inline constexpr std::array<std::string_view, 3> volumeRoots = {"/media", "/run/media", "/mnt"};

// owner.json: the standardised path of the package that owns the folder; its modification date records the
// folder's last use.
struct Owner {
    std::string path;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("path", self.path);
    }
    TAVRIN_JSON_FIELDS(Owner)

    bool operator==(const Owner&) const = default;
};

struct Result {
    int removed = 0;
    std::int64_t bytes = 0;

    bool operator==(const Result&) const = default;
};

// $XDG_CACHE_HOME/Tavrin (not created).
std::filesystem::path root();

// Creates the folder, and records the package as its owner or, when it already is, refreshes owner.json's date.
void markUsed(const std::filesystem::path& cache, const std::filesystem::path& package);
// The same for the document's cachePath and package.
void markUsed(const ProjectDocument& document);

// Removes, from the root, the project cache folders unused for longer than maxAge seconds and, from an hour of
// age, those whose package is gone; and every device-frame cache file but the newest of its group once it is an
// hour old. Folders in `keeping` (compared with symbolic links resolved) are spared.
Result prune(const std::filesystem::path& root, const std::vector<std::filesystem::path>& keeping,
             std::chrono::system_clock::time_point now, double maxAge);
// The same with the mount points of removable volumes given, as tests do.
Result prune(const std::filesystem::path& root, const std::vector<std::filesystem::path>& keeping,
             std::chrono::system_clock::time_point now, double maxAge,
             const std::vector<std::filesystem::path>& volumeMounts);

// Nothing exists at the package's path, and it is not on a removable volume that is merely unplugged: a path
// below a volume root counts as gone only while a volume holding it is mounted.
bool isPackageGone(const std::filesystem::path& package, const std::vector<std::filesystem::path>& volumeMounts);
// The mount points of this process below the volume roots (or at them).
std::vector<std::filesystem::path> mountedVolumes();

// The disk space the item and everything below it take, in bytes; unreadable items count 0. Links are not
// followed.
std::int64_t allocatedSize(const std::filesystem::path& path);

}  // namespace ProjectCache

}  // namespace tavrin
