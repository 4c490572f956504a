#include "TavrinCore/Render/Analyses/AnalysisCache.h"

#include <sys/stat.h>

#include <exception>
#include <system_error>

#include "TavrinCore/Foundation/NumberText.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileBytes.h"

namespace tavrin::AnalysisCache {

std::string key(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::path standardized = std::filesystem::absolute(file, error).lexically_normal();
    if (error) {
        standardized = file.lexically_normal();
    }
    std::int64_t size = 0;
    double seconds = 0;
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0) {
        size = static_cast<std::int64_t>(status.st_size);
        seconds = static_cast<double>(status.st_mtim.tv_sec) + static_cast<double>(status.st_mtim.tv_nsec) / 1e9;
    }
    const std::string text =
        standardized.string() + "|" + std::to_string(size) + "|" + NumberText::description(seconds);
    return ProjectDocument::stableHash(text);
}

std::filesystem::path file(const std::filesystem::path& cacheDir, std::string_view prefix,
                           const std::filesystem::path& analysed) {
    if (cacheDir.empty()) {
        return {};
    }
    return cacheDir / (std::string(prefix) + key(analysed) + ".json");
}

std::optional<JSONTree> read(const std::filesystem::path& file) {
    if (file.empty()) {
        return std::nullopt;
    }
    const std::optional<std::string> bytes = FileBytes::read(file);
    if (!bytes) {
        return std::nullopt;
    }
    try {
        return JSONTree::parse(*bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void write(const std::filesystem::path& file, const JSONTree& tree) {
    if (file.empty()) {
        return;
    }
    try {
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        AtomicFile::write(file, JSONTree::data(tree, false));
    } catch (const std::exception&) {
        // The result stands without its cache; the next request analyses again.
    }
}

}  // namespace tavrin::AnalysisCache
