#include "TavrinCore/Platform/FolderListing.h"

#include <algorithm>
#include <system_error>

namespace tavrin::FolderListing {

std::vector<std::string> names(const std::filesystem::path& folder) {
    std::vector<std::string> result;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        result.push_back(it->path().filename().string());
    }
    return result;
}

std::vector<std::string> sortedNames(const std::filesystem::path& folder) {
    auto result = names(folder);
    std::sort(result.begin(), result.end());
    return result;
}

}  // namespace tavrin::FolderListing
