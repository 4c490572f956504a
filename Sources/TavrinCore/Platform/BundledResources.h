#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tavrin {

namespace BundledResources {

// The folder of a built-in resource such as "Legal": TAVRIN_<NAME>_DIR when set and not empty, else the
// installed resources beside the executable, else (development builds) the source tree's Resources folder.
// Absent unless the place exists and is a folder.
std::optional<std::filesystem::path> directory(std::string_view name);

// The installed resources folder (<prefix>/share/tavrin beside <prefix>/bin), or the source tree's Resources.
std::filesystem::path root();

}  // namespace BundledResources

}  // namespace tavrin
