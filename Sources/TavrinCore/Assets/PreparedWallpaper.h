#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tavrin {

class ImageSource;

// Large desktop pictures and single frames of dynamic ones as JPEG copies of at most 4096 pixels on a side,
// kept in a disk cache so that the work is done once per picture, version and frame.
namespace PreparedWallpaper {

inline constexpr int maxPixelSize = 4096;

// $XDG_CACHE_HOME/Tavrin/Wallpapers.
std::filesystem::path cacheDirectory();

// Whether the primary image is larger than 4096 pixels on a side or the picture holds several images.
bool needsShrinking(const ImageSource& source);

// JPEG bytes (quality 0.9) of one image (the primary one without an index), at most 4096 pixels on a side.
std::optional<std::string> shrunk(const ImageSource& source, std::optional<int> index);

// The bytes to draw a picture file with: the file itself, or a cached shrunk JPEG.
std::optional<std::string> data(const std::filesystem::path& file, std::optional<int> index,
                                const std::filesystem::path& cacheDirectory);

// The cache file's name for a source file and image index.
std::string cacheFileName(const std::filesystem::path& file, std::optional<int> index);

}  // namespace PreparedWallpaper

}  // namespace tavrin
