#pragma once

#include <filesystem>
#include <stop_token>

namespace tavrin {

// Converts an animated GIF into an H.264 MP4 movie that keeps every frame's own display time, so that it can be
// played as an ordinary movie clip. The picture is at most 4096 pixels on its longer side with even sides, and
// transparent areas are black.
namespace GIFMovie {

// The largest GIF picture that is decoded: 16384 pixels on a side and 64 million pixels in all. The size is read
// from the GIF's header before any frame is decoded.
inline constexpr int maxSide = 16384;
inline constexpr long long maxPixels = 64LL * 1024 * 1024;

// The file's extension is "gif" in any letter case and it holds more than one frame.
bool isAnimated(const std::filesystem::path& path);

// Writes the movie, replacing a file at the output path. Throws StudioError invalidFormat "can't read the GIF "
// + name for a GIF that can't be opened, has no frames, is larger than the limit or whose first frame does not
// decode; StudioError render ("GIF to movie", "GIF to movie: frame " + index) or MediaError when writing fails;
// MediaCancelled when stop is requested. A failed conversion may leave a partial file at the output path.
void write(const std::filesystem::path& gif, const std::filesystem::path& output, std::stop_token stop = {});

}  // namespace GIFMovie

}  // namespace tavrin
