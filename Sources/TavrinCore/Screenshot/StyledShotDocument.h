#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QImage>

#include "TavrinCore/Model/BackgroundConfig.h"
#include "TavrinCore/Screenshot/ShotBackgroundDefaults.h"
#include "TavrinCore/Screenshot/ShotColor.h"
#include "TavrinCore/Screenshot/ShotGlobals.h"
#include "TavrinCore/Screenshot/ShotPackage.h"
#include "TavrinCore/Screenshot/ShotPreferences.h"

namespace tavrin {

// A raw capture on a background with padding, as a screenshot package.
namespace StyledShotDocument {

// An image file as a background: its bytes, extension without dot, background identifier and shown name.
struct FileFill {
    std::string data;
    std::string ext;
    std::string id;
    std::string tooltip;
    bool operator==(const FileFill&) const = default;
};
using Fill = std::variant<std::vector<GradientStop>, ShotColor, FileFill>;

enum class Capture { area, shadowedWindow, shadowlessWindow };

// The drawn desktop picture as JPEG, else the desktop picture's file, else the default wallpaper, else the
// default gradient.
Fill wallpaperFill(const std::optional<QImage>& drawn, const std::optional<std::filesystem::path>& file,
                   const ShotBackgroundDefaults::WallpaperSource& builtIn,
                   const std::optional<std::string>& defaultWallpaper = ShotBackgroundDefaults::wallpaper());
// An image file as a fill; absent when the path is absent, unreadable or the file empty.
std::optional<Fill> imageFill(const std::optional<std::string>& path);

// Background, padding (of the subject when given, else of the image; shadowed windows add their margin), the
// defaults of the card and the last annotation settings.
ShotGlobals globals(const Fill& fill, std::int64_t paddingIndex, Size pointSize, std::optional<Size> subjectSize,
                    const ShotPreferences& prefs, Capture capture);
// Writes the package with the capture as its PNG main image and a file fill stored beside it. Throws
// ShotPackageError.
ShotPackage create(const std::filesystem::path& path, const QImage& raw, double retinaFactor, const Fill& fill,
                   std::int64_t paddingIndex, std::optional<Size> subjectSize, const ShotPreferences& prefs,
                   Capture capture);

}  // namespace StyledShotDocument

// Keeps a window shot's properties sensible after a crop in the editor.
namespace WindowShotCrop {

// Unchanged unless the crop cuts into the window itself: then no longer a window shot, the shadow margin taken
// off the padding, and the card defaults for the crop's size.
ShotGlobals restyled(const ShotGlobals& globals, Size imageSize);

}  // namespace WindowShotCrop

}  // namespace tavrin
