#include "TavrinCore/Model/ProjectFormat.h"

#include <system_error>

#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileSystem.h"

namespace fs = std::filesystem;

namespace tavrin {

namespace {

std::string lowerASCII(std::string text) {
    for (char& character : text) {
        if (character >= 'A' && character <= 'Z') {
            character = static_cast<char>(character - 'A' + 'a');
        }
    }
    return text;
}


}  // namespace

std::optional<ProjectFormat> ProjectFormat::fromRawValue(std::string_view text) {
    for (const Kind kind : allCases()) {
        if (ProjectFormat(kind).rawValue() == text) {
            return ProjectFormat(kind);
        }
    }
    return std::nullopt;
}

std::optional<ProjectFormat> ProjectFormat::fromPath(const fs::path& package) {
    fs::path path = package;
    if (!path.has_filename() && path.has_relative_path()) {
        path = path.parent_path();
    }
    const std::string extension = path.extension().string();
    if (extension.size() < 2) {
        return std::nullopt;
    }
    return fromRawValue(lowerASCII(extension.substr(1)));
}

bool ProjectFormat::isOwnPackage(const fs::path& path) {
    const auto format = fromPath(path);
    return format && format->kind() == tavrin;
}

fs::path ProjectFormat::newPackagePath(std::string_view name, const fs::path& folder) {
    const auto taken = [&](const std::string& candidate) {
        return FileSystem::entryExists(folder / (candidate + ".tavrin")) || FileSystem::entryExists(folder / (candidate + ".dedaruvivida"));
    };
    std::string candidate(name);
    for (int counter = 2; taken(candidate); ++counter) {
        candidate = std::string(name) + " " + std::to_string(counter);
    }
    return folder / (candidate + ".tavrin");
}

void ProjectFormat::writeMarker(const fs::path& package, int version) {
    JSONTree marker = JSONTree::object();
    marker["formatVersion"] = version;
    AtomicFile::write(package / markerFileName, JSONTree::data(marker, true));
}

}  // namespace tavrin
