#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tavrin {

namespace FileBytes {

// The whole content of a regular file as FileSystem::read reads it, or absent when it cannot be read.
std::optional<std::string> read(const std::filesystem::path& path);

}  // namespace FileBytes

}  // namespace tavrin
