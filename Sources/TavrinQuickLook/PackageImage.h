#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tavrin {

// The preview image a project or screenshot package stores, read from inside the package only.
namespace PackageImage {

// Tried in this order: a project's preview, then a screenshot's.
inline constexpr const char* candidates[] = {"QuickLook/Preview.png", "previews/preview.png"};

// A preview larger than this is not read.
inline constexpr std::size_t maxBytes = 64 * 1024 * 1024;

// The bytes of the first candidate that is a readable regular file of at most maxBytes reached without leaving
// the package: a symbolic link that leads outside it (or any link, where the kernel can't resolve beneath a
// folder) makes the candidate unreadable. Absent when no candidate is readable.
std::optional<std::string> read(const std::filesystem::path& package);

}  // namespace PackageImage

}  // namespace tavrin
