#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <QImage>
#include <QSize>

#include "TavrinCore/Assets/DeviceCatalog.h"
#include "TavrinCore/Screenshot/ShotBackgroundDefaults.h"
#include "TavrinCore/Screenshot/ShotGlobals.h"
#include "TavrinCore/Screenshot/ShotPackage.h"
#include "TavrinCore/Screenshot/ShotPreferences.h"

namespace tavrin {

// Turns the capture of a phone or tablet screen into a package that shows it in a device frame on a wallpaper.
namespace DeviceShotDocument {

using WallpaperSource = ShotBackgroundDefaults::WallpaperSource;

// Writes the package: the capture as the PNG main image, the device globals, and the default wallpaper copied
// into the package (the built-in gradient when there is none). Throws ShotPackageError.
ShotPackage create(const std::filesystem::path& path, const QImage& raw, const ShotPreferences& prefs,
                   const std::optional<DeviceCatalog>& catalog, const WallpaperSource& wallpaper);
// The same with the wallpaper's name given instead of the asset library's default one.
ShotPackage create(const std::filesystem::path& path, const QImage& raw, const ShotPreferences& prefs,
                   const std::optional<DeviceCatalog>& catalog, const WallpaperSource& wallpaper,
                   const std::optional<std::string>& wallpaperName);

// The document-wide properties of a device document for a capture's pixel size, with the default wallpaper
// resolved through the source, or with a wallpaper already resolved. Writes nothing.
ShotGlobals globals(QSize pixelSize, const ShotPreferences& prefs, const std::optional<DeviceCatalog>& catalog,
                    const WallpaperSource& wallpaper);
ShotGlobals globals(QSize pixelSize, const ShotPreferences& prefs, const std::optional<DeviceCatalog>& catalog,
                    const std::optional<ShotBackgroundDefaults::Wallpaper>& wallpaper);

// 2 when the capture's shorter side is at least 1488 pixels, else 3.
double retinaFactor(QSize pixelSize);
// The frame the user last chose a colour for on the device matching the capture's shape (turned when that
// helps); none without a catalogue, a matching device, or a remembered colour the device still offers.
std::optional<std::string> rememberedFrameKey(QSize pixelSize, const ShotPreferences& prefs,
                                              const std::optional<DeviceCatalog>& catalog);
// The image as PNG bytes; throws ShotPackageError fileReferenceContents when it cannot be encoded.
std::string pngData(const QImage& image);

}  // namespace DeviceShotDocument

}  // namespace tavrin
