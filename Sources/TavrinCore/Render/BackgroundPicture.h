#pragma once

#include <QImage>

#include <filesystem>
#include <optional>

#include "TavrinCore/Model/BackgroundConfig.h"

namespace tavrin {

class AssetLibrary;

// The picture a background setting shows, resolved before a frame is composed so that drawing reads no files.
namespace BackgroundPicture {

// The image file of an "image" background (relative paths against the project folder base) or the wallpaper of
// a "system" background; absent for the other kinds and for a picture that cannot be read.
std::optional<QImage> resolve(const BackgroundConfig& config, const std::optional<std::filesystem::path>& base,
                              AssetLibrary& assets);

}  // namespace BackgroundPicture

}  // namespace tavrin
