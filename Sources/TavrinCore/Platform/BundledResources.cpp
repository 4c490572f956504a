#include "TavrinCore/Platform/BundledResources.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <system_error>

namespace tavrin::BundledResources {

namespace {

std::optional<std::filesystem::path> installedRoot() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::nullopt;
    }
    auto candidate = executable.parent_path().parent_path() / "share" / "tavrin";
    if (std::filesystem::is_directory(candidate, error)) {
        return candidate;
    }
    return std::nullopt;
}

bool isFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

}  // namespace

std::filesystem::path root() {
    static const std::filesystem::path resolved = installedRoot().value_or(TAVRIN_SOURCE_RESOURCES_DIR);
    return resolved;
}

std::optional<std::filesystem::path> directory(std::string_view name) {
    std::string variable = "TAVRIN_";
    for (const char c : name) {
        variable.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    variable += "_DIR";
    if (const char* overridden = std::getenv(variable.c_str()); overridden != nullptr && *overridden != '\0') {
        std::filesystem::path path(overridden);
        return isFolder(path) ? std::optional(path) : std::nullopt;
    }
    auto path = root() / std::filesystem::path(name);
    return isFolder(path) ? std::optional(path) : std::nullopt;
}

}  // namespace tavrin::BundledResources
