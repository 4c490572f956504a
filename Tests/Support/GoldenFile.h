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

// A picture of windows and controls against its golden: written anew when updating; otherwise at most 0.5 % of
// the pixels may differ by more than 48 in a channel, as antialiasing and text may move a little while a changed
// control moves many pixels a lot.
void expectLooselyMatches(const QImage& picture, const std::filesystem::path& path);

}  // namespace GoldenFile

}  // namespace tavrin::testing
