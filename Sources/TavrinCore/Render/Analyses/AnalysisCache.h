#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "TavrinCore/Foundation/JSONTree.h"

namespace tavrin {

// The files in which the analyses of a project's media keep their results, named after the analysed file's
// identity so that a replaced or changed file gets a new one.
namespace AnalysisCache {

// A stable hash of the file's path, size and modification time; a change of any of them gives a new key.
std::string key(const std::filesystem::path& file);
// cacheDir / (prefix + key(file) + ".json"); empty (no cache) for an empty folder.
std::filesystem::path file(const std::filesystem::path& cacheDir, std::string_view prefix,
                           const std::filesystem::path& analysed);
// The file's JSON, or none when it is missing, is not JSON or the path is empty.
std::optional<JSONTree> read(const std::filesystem::path& file);
// Creates the folder and replaces the file atomically with compact JSON; a failure costs only the cache.
// Nothing is written for an empty path.
void write(const std::filesystem::path& file, const JSONTree& tree);

}  // namespace AnalysisCache

}  // namespace tavrin
