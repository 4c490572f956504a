#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <vector>

namespace tavrin {

// The well-known folders that hold project packages, and the most recently changed packages in a set of folders.
namespace ProjectFolders {

// A package found in a folder and the last change of its contents; the distant past when that is unknown.
struct RecentPackage {
    std::filesystem::path path;
    std::chrono::system_clock::time_point modified;

    bool operator==(const RecentPackage&) const = default;
};

// ~/Tavrin Projects: where new recordings go unless the recording coordinator is given another folder.
std::filesystem::path defaultRecordings();
// ~/Dedaruvivida Projects: where Dedaruvivida keeps its packages.
std::filesystem::path dedaruVivida();

// The recordings folder and the Dedaruvivida folder, each once, keeping only folders that exist.
std::vector<std::filesystem::path> shelfFolders(const std::filesystem::path& recordings);

// The packages of either kind directly inside the folders (each folder searched once, hidden entries included),
// newest first; packages of equal date keep folder and listing order. At most `limit` entries. Folders that
// cannot be listed are skipped.
std::vector<RecentPackage> recentPackages(const std::vector<std::filesystem::path>& folders, std::size_t limit);

// The folders in order, standardised, keeping the first of each folder reached through another path (a symbolic
// link or ".." components).
std::vector<std::filesystem::path> unique(const std::vector<std::filesystem::path>& folders);

}  // namespace ProjectFolders

}  // namespace tavrin
