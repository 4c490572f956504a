#include "TavrinCore/Screenshot/DeviceShotDocument.h"

#include <algorithm>

#include <QBuffer>
#include <QImageWriter>

#include "TavrinCore/Screenshot/ShotFrames.h"
#include "TavrinCore/Screenshot/ShotGradient.h"

namespace tavrin::DeviceShotDocument {

ShotPackage create(const std::filesystem::path& path, const QImage& raw, const ShotPreferences& prefs,
                   const std::optional<DeviceCatalog>& catalog, const WallpaperSource& wallpaper) {
    return create(path, raw, prefs, catalog, wallpaper, ShotBackgroundDefaults::wallpaper());
}

ShotPackage create(const std::filesystem::path& path, const QImage& raw, const ShotPreferences& prefs,
                   const std::optional<DeviceCatalog>& catalog, const WallpaperSource& wallpaper,
                   const std::optional<std::string>& wallpaperName) {
    const QSize size = raw.size();
    ShotPackage package = ShotPackage::create(path, pngData(raw), "png", retinaFactor(size));
    const auto resolved = ShotBackgroundDefaults::wallpaperBackground(wallpaperName, wallpaper);
    package.document.globals = globals(size, prefs, catalog, resolved);
    if (resolved) {
        ShotBackground background = resolved->background;
        background.fileReference = package.addFile(resolved->bytes, resolved->fileExtension, 1);
        package.document.globals.background = std::move(background);
    }
    package.write();
    return package;
}

ShotGlobals globals(QSize pixelSize, const ShotPreferences& prefs, const std::optional<DeviceCatalog>& catalog,
                    const WallpaperSource& wallpaper) {
    return globals(pixelSize, prefs, catalog,
                   ShotBackgroundDefaults::wallpaperBackground(ShotBackgroundDefaults::wallpaper(), wallpaper));
}

ShotGlobals globals(QSize pixelSize, const ShotPreferences& prefs, const std::optional<DeviceCatalog>& catalog,
                    const std::optional<ShotBackgroundDefaults::Wallpaper>& wallpaper) {
    ShotGlobals result;
    result.device = ShotDevice(prefs.deviceFrameEnabled(), rememberedFrameKey(pixelSize, prefs, catalog));
    result.background =
        wallpaper ? wallpaper->background
                  : ShotGradient::background(ShotBackgroundDefaults::video().styles.background.gradient.stops);
    const double factor = retinaFactor(pixelSize);
    ShotBackgroundDefaults::apply(result, {pixelSize.width() / factor, pixelSize.height() / factor});
    result.pixelateStyle = prefs.annotateLastPixelateStyle();
    result.pixelateIntensity = prefs.annotatePixelateIntensity();
    result.spotlightOpacity = prefs.annotateLastHighlightOpacity();
    return result;
}

double retinaFactor(QSize pixelSize) {
    return ShotFrames::retinaFactor(
        Size{static_cast<double>(pixelSize.width()), static_cast<double>(pixelSize.height())});
}

std::optional<std::string> rememberedFrameKey(QSize pixelSize, const ShotPreferences& prefs,
                                              const std::optional<DeviceCatalog>& catalog) {
    if (!catalog) {
        return std::nullopt;
    }
    const double w = pixelSize.width();
    const double h = pixelSize.height();
    auto key = catalog->automaticKey({w, h});
    if (!key && w > h) {
        key = catalog->automaticKey({h, w});
    }
    if (!key) {
        return std::nullopt;
    }
    const auto hasKey = [&key](const DeviceCatalog::Device& device) {
        if (!device.colors || device.colors->empty()) {
            return device.name == *key;
        }
        return std::any_of(device.colors->begin(), device.colors->end(),
                           [&](const std::string& color) { return device.name + " " + color == *key; });
    };
    const auto device = std::find_if(catalog->devices.begin(), catalog->devices.end(), hasKey);
    if (device == catalog->devices.end()) {
        return std::nullopt;
    }
    const auto colors = prefs.deviceFrameColors();
    const auto remembered = colors.find(device->name);
    if (remembered == colors.end() || !device->colors ||
        std::find(device->colors->begin(), device->colors->end(), remembered->second) == device->colors->end()) {
        return std::nullopt;
    }
    return device->name + " " + remembered->second;
}

std::string pngData(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (image.isNull() || !writer.write(image)) {
        throw ShotPackageError(ShotPackageError::Case::fileReferenceContents);
    }
    return bytes.toStdString();
}

}  // namespace tavrin::DeviceShotDocument
