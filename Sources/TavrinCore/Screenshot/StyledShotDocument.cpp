#include "TavrinCore/Screenshot/StyledShotDocument.h"

#include <algorithm>
#include <cmath>

#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Screenshot/DeviceShotDocument.h"
#include "TavrinCore/Screenshot/ImageEncoder.h"
#include "TavrinCore/Screenshot/ShotGradient.h"
#include "TavrinCore/Screenshot/WindowShadowFrame.h"

namespace tavrin {

namespace {

std::optional<std::string> jpegBytes(const QImage& image) {
    if (image.isNull()) {
        return std::nullopt;
    }
    try {
        return ImageEncoder::jpeg(image, 0.9).toStdString();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<StyledShotDocument::FileFill> fileFillOf(const std::filesystem::path& file) {
    auto bytes = FileBytes::read(file);
    if (!bytes || bytes->empty()) {
        return std::nullopt;
    }
    std::string ext = file.extension().string();
    ext = ext.empty() ? "png" : ext.substr(1);
    return StyledShotDocument::FileFill{std::move(*bytes), std::move(ext), file.filename().string(),
                                        file.stem().string()};
}

ShotBackground backgroundOf(const StyledShotDocument::Fill& fill) {
    ShotBackground background;
    if (const auto* stops = std::get_if<std::vector<GradientStop>>(&fill)) {
        background.id = ShotGradient::id(*stops);
        background.type = ShotBackground::Kind::image;
        background.tooltip = "Gradient";
    } else if (const auto* color = std::get_if<ShotColor>(&fill)) {
        background.id = color->hex();
        background.type = ShotBackground::Kind::color;
        background.color = *color;
    } else {
        const auto& file = std::get<StyledShotDocument::FileFill>(fill);
        background.id = file.id;
        background.type = ShotBackground::Kind::image;
        background.tooltip = file.tooltip;
    }
    return background;
}

}  // namespace

StyledShotDocument::Fill StyledShotDocument::wallpaperFill(const std::optional<QImage>& drawn,
                                                           const std::optional<std::filesystem::path>& file,
                                                           const ShotBackgroundDefaults::WallpaperSource& builtIn,
                                                           const std::optional<std::string>& defaultWallpaper) {
    if (drawn) {
        if (auto bytes = jpegBytes(*drawn)) {
            return FileFill{std::move(*bytes), "jpg", "Desktop Wallpaper.jpg", "Desktop Wallpaper"};
        }
    }
    if (file) {
        if (auto fill = fileFillOf(*file)) {
            return std::move(*fill);
        }
    }
    if (auto wallpaper = ShotBackgroundDefaults::wallpaperBackground(defaultWallpaper, builtIn)) {
        return FileFill{std::move(wallpaper->bytes), std::move(wallpaper->fileExtension), wallpaper->background.id,
                        wallpaper->background.tooltip.value_or("")};
    }
    return ShotBackgroundDefaults::video().styles.background.gradient.stops;
}

std::optional<StyledShotDocument::Fill> StyledShotDocument::imageFill(const std::optional<std::string>& path) {
    if (!path) {
        return std::nullopt;
    }
    if (auto fill = fileFillOf(*path)) {
        return Fill(std::move(*fill));
    }
    return std::nullopt;
}

ShotGlobals StyledShotDocument::globals(const Fill& fill, std::int64_t paddingIndex, Size pointSize,
                                        std::optional<Size> subjectSize, const ShotPreferences& prefs,
                                        Capture capture) {
    ShotGlobals result;
    const Size measured = subjectSize.value_or(pointSize);
    result.padding = WindowBackdrop::padding(static_cast<int>(std::clamp<std::int64_t>(paddingIndex, -1, 7)), measured);
    result.background = backgroundOf(fill);
    switch (capture) {
        case Capture::area:
            break;
        case Capture::shadowedWindow:
            result.padding = *result.padding + WindowShadowFrame::shadowMargin;
            result.isWindowShot = true;
            break;
        case Capture::shadowlessWindow:
            result.inset = 0;
            result.shadowIntensity = 0;
            result.cornerRoundnessPercent = 0;
            break;
    }
    ShotBackgroundDefaults::apply(result, pointSize);
    result.pixelateStyle = prefs.annotateLastPixelateStyle();
    result.pixelateIntensity = prefs.annotatePixelateIntensity();
    result.spotlightOpacity = prefs.annotateLastHighlightOpacity();
    return result;
}

ShotPackage StyledShotDocument::create(const std::filesystem::path& path, const QImage& raw, double retinaFactor,
                                       const Fill& fill, std::int64_t paddingIndex, std::optional<Size> subjectSize,
                                       const ShotPreferences& prefs, Capture capture) {
    ShotPackage package = ShotPackage::create(path, DeviceShotDocument::pngData(raw), "png", retinaFactor);
    const Size pointSize{raw.width() / retinaFactor, raw.height() / retinaFactor};
    package.document.globals = globals(fill, paddingIndex, pointSize, subjectSize, prefs, capture);
    if (const auto* file = std::get_if<FileFill>(&fill)) {
        const ShotFileReference reference = package.addFile(file->data, file->ext, 1);
        if (package.document.globals.background) {
            package.document.globals.background->fileReference = reference;
        }
    }
    package.write();
    return package;
}

ShotGlobals WindowShotCrop::restyled(const ShotGlobals& globals, Size imageSize) {
    if (!globals.isWindowShot || !globals.cropRect) {
        return globals;
    }
    const double margin = WindowShadowFrame::shadowMargin;
    const Rect window = Rect(0, 0, imageSize.width, imageSize.height).insetBy(margin, margin);
    const Rect crop = globals.cropRect->standardized().insetBy(-0.5, -0.5);
    if (crop.contains(window)) {
        return globals;
    }
    ShotGlobals result = globals;
    result.isWindowShot = false;
    if (result.padding) {
        result.padding = std::max(0.0, *result.padding - margin);
    }
    ShotBackgroundDefaults::apply(result, globals.cropRect->size);
    return result;
}

}  // namespace tavrin
