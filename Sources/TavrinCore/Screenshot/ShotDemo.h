#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include <QImage>

#include "TavrinCore/Assets/DeviceCatalog.h"
#include "TavrinCore/Screenshot/ShotBackgroundDefaults.h"
#include "TavrinCore/Screenshot/ShotObject.h"
#include "TavrinCore/Screenshot/ShotPackage.h"
#include "TavrinCore/Screenshot/ShotPreferences.h"

namespace tavrin {

// Fixed sample content that opens the annotation editor in a known state: every kind of object on a picture of
// any size, a drawn phone screen, and a device-framed package made from it.
namespace ShotDemo {

// Nineteen objects placed by fractions of the size; only their identifiers differ between calls. The image
// object refers to "demo.png", which the caller adds to its package.
std::vector<ShotObject> objects(Size imageSize);
// A 1206 × 2622 mock phone screen.
QImage deviceScreen();
// The mock screen as a device package with five objects. Throws ShotPackageError.
ShotPackage deviceDocument(const std::filesystem::path& path, const ShotPreferences& prefs,
                           const std::optional<DeviceCatalog>& catalog,
                           const ShotBackgroundDefaults::WallpaperSource& wallpaper);

}  // namespace ShotDemo

}  // namespace tavrin
