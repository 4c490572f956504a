#pragma once

#include <filesystem>
#include <string_view>

namespace tavrin {

// Paths inside a package or cache folder, and the one standard form of a package's path.
namespace PackagePath {

// The absolute path with "." and ".." components taken out and no trailing separator; symbolic links are not
// resolved.
std::filesystem::path standardized(const std::filesystem::path& path);

// The folder joined with a relative path read from a file of the package. Refuses, with StudioError
// invalidFormat naming the path, an empty or absolute path, a ".." component, and a path that names the folder
// itself or whose symbolic links lead out of it.
std::filesystem::path resolveInside(const std::filesystem::path& folder, std::string_view relative);

// The path is the folder or lies below it, comparing whole components of the paths as written.
bool isAtOrBelow(const std::filesystem::path& path, const std::filesystem::path& folder);

// The path, with its symbolic links resolved, is the folder or lies below it (also resolved).
bool staysInside(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace PackagePath

}  // namespace tavrin
