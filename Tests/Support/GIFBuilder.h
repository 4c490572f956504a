#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavrin::testing {

// One frame of a test GIF: palette indices row by row over the whole picture, shown for `delayCentiseconds`.
struct GIFFrame {
    std::vector<std::uint8_t> pixels;
    int delayCentiseconds = 10;
};

// Writes a GIF by hand (uncompressed LZW codes) with a fixed 256-colour palette: 0 black, 1 white, 2 red,
// 3 magenta; `transparentIndex` marks one palette entry as transparent in every frame. The header may declare
// a larger picture than the frames cover, as a hostile file would.
std::string gifBytes(int width, int height, const std::vector<GIFFrame>& frames,
                     std::optional<int> transparentIndex = std::nullopt,
                     std::optional<std::pair<int, int>> declaredSize = std::nullopt);
void writeGIF(const std::filesystem::path& file, int width, int height, const std::vector<GIFFrame>& frames,
              std::optional<int> transparentIndex = std::nullopt);

// A frame showing an index as the same 4 × 3 grid of black and white blocks as the test movies.
GIFFrame indexFrame(int width, int height, int index, int delayCentiseconds);

}  // namespace tavrin::testing
