#include "TavrinCore/AI/Guide/GuideBackground.h"

#include <algorithm>

#include "TavrinCore/AI/TextRules.h"
#include "TavrinCore/Assets/AssetLibrary.h"
#include "TavrinCore/Foundation/HexColor.h"
#include "TavrinCore/Screenshot/ShotBackgroundDefaults.h"

namespace tavrin::GuideBackground {

namespace {

constexpr std::size_t exampleCount = 4;

bool isHexDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

}  // namespace

std::string unknownWallpaper(const std::string& name, const std::vector<std::string>& names) {
    std::string sentence = "\"" + name + "\" isn't a wallpaper in Tavrin's Background list.";
    if (names.empty()) {
        return sentence;
    }
    std::string examples;
    for (std::size_t i = 0; i < names.size() && i < exampleCount; ++i) {
        examples += (i == 0 ? "" : ", ") + names[i];
    }
    return sentence + " Some that are: " + examples + " (tavrin_describe_project lists them all).";
}

StyledShotDocument::Fill fill(const std::string& background, const WallpaperNames& wallpaperNames,
                              const WallpaperData& data) {
    if (background.starts_with("#")) {
        const std::string_view digits = std::string_view(background).substr(1);
        const std::size_t characters = TextRules::characterCount(background);
        if ((characters != 4 && characters != 7) || digits.size() + 1 != characters || !isHexDigits(digits) ||
            !HexColor::normalized(background)) {
            throw Refused("background " + background + " isn't a hex colour; use one like #EAEDF0.");
        }
        const auto rgb = HexColor::components(background);
        return ShotColor{rgb.red, rgb.green, rgb.blue, 1};
    }
    const auto names = wallpaperNames();
    if (std::find(names.begin(), names.end(), background) == names.end()) {
        throw Refused(unknownWallpaper(background, names));
    }
    const auto wallpaper = ShotBackgroundDefaults::wallpaperBackground(
        background, [&](std::string_view name) { return data(name); });
    if (!wallpaper) {
        throw Refused("Tavrin couldn't read the wallpaper \"" + background + "\".");
    }
    return StyledShotDocument::FileFill{wallpaper->bytes, wallpaper->fileExtension, wallpaper->background.id,
                                        wallpaper->background.tooltip.value_or("")};
}

std::vector<std::string> wallpaperNames(AssetLibrary& library) {
    std::vector<std::string> names = library.bundledWallpaperNames();
    for (const DesktopPicture& picture : library.desktopPictures()) {
        if (picture.kind != DesktopPicture::Kind::solidColor && picture.imagePath) {
            names.push_back(picture.name);
        }
    }
    return names;
}

StyledShotDocument::Fill fill(const std::string& background) {
    AssetLibrary& library = AssetLibrary::shared();
    return fill(
        background, [&] { return wallpaperNames(library); },
        [&](std::string_view name) { return library.systemBackgroundData(name); });
}

}  // namespace tavrin::GuideBackground
