#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tavrin {

namespace FolderListing {

// The names of a folder's direct entries in listing order; empty when it cannot be listed.
std::vector<std::string> names(const std::filesystem::path& folder);
// The same, sorted by code point.
std::vector<std::string> sortedNames(const std::filesystem::path& folder);

}  // namespace FolderListing

}  // namespace tavrin
