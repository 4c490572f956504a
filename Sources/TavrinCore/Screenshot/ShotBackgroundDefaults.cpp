#include "TavrinCore/Screenshot/ShotBackgroundDefaults.h"

#include <cmath>
#include <filesystem>

#include <QBuffer>
#include <QImageReader>

#include "TavrinCore/Assets/AssetLibrary.h"

namespace tavrin::ShotBackgroundDefaults {

namespace {

// The preferred file extension of the picture format the bytes hold; none when they hold no known picture.
std::optional<std::string> imageExtension(const std::string& bytes) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format.isEmpty()) {
        return std::nullopt;
    }
    if (format == "tif") {
        return "tiff";
    }
    if (format == "heif") {
        return "heic";
    }
    return format.toStdString();
}

}  // namespace

const ProjectConfig& video() {
    static const ProjectConfig configuration = ProjectConfig::defaults();
    return configuration;
}

std::string videoColor() { return video().styles.background.color; }

std::optional<std::string> wallpaper() { return AssetLibrary::shared().defaultWallpaperName(); }

double padding(Size crop) { return std::round(std::min(crop.width, crop.height) * video().output.paddingRatio01); }

double inset() { return video().styles.screenInset.size; }

double shadowIntensity() { return video().styles.shadow.intensity * 100; }

const ShadowConfig& shadow() { return video().styles.shadow; }

void apply(ShotGlobals& globals, Size crop) {
    if (!globals.padding) {
        globals.padding = padding(crop);
    }
    if (!globals.inset) {
        globals.inset = inset();
    }
    if (!globals.shadowIntensity) {
        globals.shadowIntensity = shadowIntensity();
    }
    if (!globals.cornerRoundnessPercent) {
        globals.cornerRoundnessPercent = cornerRoundness;
    }
}

std::optional<Wallpaper> wallpaperBackground(const std::optional<std::string>& name, const WallpaperSource& source) {
    if (!name) {
        return std::nullopt;
    }
    auto bytes = source(*name);
    if (!bytes) {
        return std::nullopt;
    }
    const std::filesystem::path path(*name);
    std::string extension = path.extension().string();
    if (!extension.empty()) {
        extension.erase(0, 1);
    }
    std::string fileExtension = imageExtension(*bytes).value_or(
        extension.empty() || extension == "madesktop" ? std::string("jpg") : extension);
    const bool desktop = name->starts_with("desktop/");
    ShotBackground background;
    background.id = *name;
    background.type = ShotBackground::Kind::image;
    background.tooltip = desktop ? path.stem().string() : path.filename().string();
    return Wallpaper{std::move(background), std::move(*bytes), std::move(fileExtension)};
}

}  // namespace tavrin::ShotBackgroundDefaults
