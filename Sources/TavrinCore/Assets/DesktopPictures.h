#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Assets/DesktopPictureDownload.h"
#include "TavrinCore/Assets/DesktopPictureFrames.h"

namespace tavrin {

// One desktop picture of the system (installed, or downloadable from the wallpaper catalogue). Its name is the
// background reference: "desktop/" followed by the picture's path below the system folders.
struct DesktopPicture {
    enum class Kind { still, solidColor, download };

    std::string name;
    Kind kind = Kind::still;
    std::optional<std::filesystem::path> imagePath;
    std::optional<std::filesystem::path> thumbnailPath;
    std::optional<std::string> assetID;
    bool isDynamic = false;
    // The dark look of a light/dark pair; the picture then has two frames, 0 light and 1 dark.
    std::optional<std::filesystem::path> darkImagePath;

    // The last path component of the name without its extension.
    std::string title() const;
    bool isAvailable() const { return imagePath.has_value(); }

    bool operator==(const DesktopPicture&) const = default;
};

// Where the desktop pictures of this machine are found, and how their frames and thumbnails are read.
//
// Each root (/usr/share/backgrounds, /usr/share/wallpapers) is searched a few folders deep: picture files are
// still pictures named "desktop/" + the root's folder name + "/" + their path; a folder holding
// "contents/images" is one wallpaper package (its largest image, "contents/images_dark" for the dark look and
// "contents/screenshot" as thumbnail); a "Solid Colors" folder holds solid colours; thumbnails are looked up in a
// ".thumbnails" folder beside a picture. GNOME's background-properties files pair a light picture with a dark
// one and give the system's order. Downloadable pictures come from the catalogue and the downloads folder.
struct DesktopPictures {
    std::vector<std::filesystem::path> roots;
    std::vector<std::filesystem::path> propertyFolders;
    std::optional<std::filesystem::path> catalogFile;
    std::optional<std::filesystem::path> downloadsDirectory;

    static constexpr std::string_view prefix = "desktop/";
    static constexpr std::string_view solidColorsFolder = "Solid Colors";
    static constexpr std::string_view downloadsFolder = "Downloads";

    // The machine's folders; the catalogue file is the user setting "WallpaperCatalog" (none by default).
    static const DesktopPictures& system();

    // A file is a picture when its extension, in lower case, is heic, jpg, jpeg or png.
    static bool isPicture(const std::filesystem::path& file);
    static std::filesystem::path frameFile(const std::filesystem::path& image, std::int64_t frame);
    static std::filesystem::path framesFile(const std::filesystem::path& image);

    struct Source {
        std::filesystem::path path;
        std::optional<int> index;
        bool operator==(const Source&) const = default;
    };

    std::vector<DesktopPicture> scan() const;
    std::optional<Source> frameSource(const DesktopPicture& picture, std::optional<std::int64_t> frame) const;
    std::optional<Source> thumbnailSource(const DesktopPicture& picture, std::optional<std::int64_t> frame) const;
    DesktopPictureFrameState frameState(const DesktopPicture& picture) const;
    std::map<std::string, DesktopPictureCatalogEntry> catalog() const;
    bool isOwnDownload(const std::filesystem::path& file) const;
};

}  // namespace tavrin
