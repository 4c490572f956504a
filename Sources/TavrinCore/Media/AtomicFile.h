#pragma once

#include <filesystem>
#include <string_view>

namespace tavrin {

// Whole-file writes that never leave a half-written file behind.
namespace AtomicFile {

// Writes the bytes to a temporary file beside the target, flushes it to disk and renames it over the target.
// Throws std::filesystem::filesystem_error on failure; the target is then unchanged.
void write(const std::filesystem::path& target, std::string_view bytes);

// The same, reporting failure as false.
bool tryWrite(const std::filesystem::path& target, std::string_view bytes) noexcept;

}  // namespace AtomicFile

}  // namespace tavrin
