#include "TavrinCore/Platform/PackagePath.h"

#include <iterator>
#include <string>
#include <system_error>

#include "TavrinCore/Foundation/StudioError.h"

namespace fs = std::filesystem;

namespace tavrin::PackagePath {

namespace {

[[noreturn]] void refuse(const fs::path& folder, std::string_view relative, std::string_view reason) {
    throw StudioError::invalidFormat("the path “" + std::string(relative) + "” " + std::string(reason) + " “" +
                                     standardized(folder).filename().string() + "”");
}

[[noreturn]] void refuse(const fs::path& folder, std::string_view relative) {
    refuse(folder, relative, "leads outside");
}

}  // namespace

bool isAtOrBelow(const fs::path& path, const fs::path& folder) {
    auto inner = path.begin();
    for (auto outer = folder.begin(); outer != folder.end(); ++outer, ++inner) {
        if (outer->empty() && std::next(outer) == folder.end()) {
            break;  // a trailing separator
        }
        if (inner == path.end() || *inner != *outer) {
            return false;
        }
    }
    return true;
}

fs::path standardized(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) {
        absolute = path;
    }
    fs::path normal = absolute.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path()) {
        normal = normal.parent_path();
    }
    return normal;
}

namespace {

// 1: below the folder, 0: the folder itself, -1: elsewhere or unresolvable.
int placeOf(const fs::path& path, const fs::path& folder) {
    std::error_code error;
    const fs::path resolvedFolder = standardized(fs::weakly_canonical(folder, error));
    if (error) {
        return -1;
    }
    const fs::path resolvedPath = standardized(fs::weakly_canonical(path, error));
    if (error || !isAtOrBelow(resolvedPath, resolvedFolder)) {
        return -1;
    }
    return resolvedPath == resolvedFolder ? 0 : 1;
}

}  // namespace

bool staysInside(const fs::path& path, const fs::path& folder) { return placeOf(path, folder) >= 0; }

fs::path resolveInside(const fs::path& folder, std::string_view relative) {
    const fs::path given(relative);
    if (given.is_absolute() || relative.find('\0') != std::string_view::npos) {
        refuse(folder, relative);
    }
    for (const auto& component : given) {
        if (component == "..") {
            refuse(folder, relative);
        }
    }
    if (relative.empty()) {
        refuse(folder, relative, "names no file inside");
    }
    const fs::path joined = (folder / given).lexically_normal();
    const int place = placeOf(joined, folder);
    if (place == 0) {
        refuse(folder, relative, "names no file inside");
    }
    if (place < 0) {
        refuse(folder, relative);
    }
    return joined;
}

}  // namespace tavrin::PackagePath
