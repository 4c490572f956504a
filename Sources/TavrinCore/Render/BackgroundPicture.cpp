#include "TavrinCore/Render/BackgroundPicture.h"

#include "TavrinCore/Assets/AssetLibrary.h"

namespace tavrin::BackgroundPicture {

std::optional<QImage> resolve(const BackgroundConfig& config, const std::optional<std::filesystem::path>& base,
                              AssetLibrary& assets) {
    if (config.type == BackgroundConfig::imageType) {
        if (config.image.value && !config.image.value->empty()) {
            return assets.image(*config.image.value, base);
        }
        return std::nullopt;
    }
    if (config.type == BackgroundConfig::colorType || config.type == BackgroundConfig::noneType ||
        config.type == BackgroundConfig::gradientType || config.type == BackgroundConfig::meshType) {
        return std::nullopt;
    }
    return assets.systemBackground(config.systemName);
}

}  // namespace tavrin::BackgroundPicture
