#pragma once

#include <QImage>

#include <filesystem>
#include <string_view>

namespace tavrin::testing {

// Golden files: what a person has looked at once, held against what a test makes. They are written only when the
// run is started with TAVRIN_UPDATE_GOLDENS=1, and a run that writes them fails, so that an update is never a pass.
namespace GoldenFile {

// Whether this run writes the goldens anew.
bool updating();

// Writes the golden (atomically) and fails the current test with the path to look at.
void write(const std::filesystem::path& path, std::string_view bytes);
void write(const std::filesystem::path& path, const QImage& picture);

}  // namespace GoldenFile

}  // namespace tavrin::testing
