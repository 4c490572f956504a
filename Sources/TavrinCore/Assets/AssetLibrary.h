#pragma once

#include <QImage>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Assets/DesktopPictures.h"

namespace tavrin {

// Where a background name becomes pixels. A background reference is either a built-in wallpaper's path below
// the "Wallpapers" resource folder ("group/file.jpg") or "desktop/" and a desktop picture's name, with an
// optional "#" and frame number. Decoded pictures are kept in memory for the life of the library, so that the
// compositor draws the same background every frame without reloading it. Every operation may be called from any
// thread; none throws: a failure gives an absent or empty result.
class AssetLibrary {
public:
    // The process-wide library over the built-in "Wallpapers" folder, the machine's desktop pictures and
    // $XDG_CACHE_HOME/Tavrin/Wallpapers.
    static AssetLibrary& shared();

    AssetLibrary(std::optional<std::filesystem::path> wallpapersFolder, DesktopPictures desktop,
                 std::filesystem::path cacheDirectory);
    AssetLibrary(const AssetLibrary&) = delete;
    AssetLibrary& operator=(const AssetLibrary&) = delete;

    // Built-in references in display order (groups and pictures ordered by their "order.txt"); read every call.
    std::vector<std::string> bundledWallpaperNames() const;
    // The built-in references followed by the desktop pictures' names.
    std::vector<std::string> systemBackgroundNames();
    // The bytes of a background: a built-in file as it is, a desktop picture as it is or as a shrunk JPEG; a
    // built-in name without a readable file falls back to the default desktop picture.
    std::optional<std::string> systemBackgroundData(std::string_view reference);
    // The decoded background (premultiplied RGBA), cached under the reference.
    std::optional<QImage> systemBackground(std::string_view reference);
    // An "image" background: an absolute path, or a path relative to the project package (tried as it is, then
    // below the package's "assets" folder). Cached under the resolved file's path.
    std::optional<QImage> image(std::string_view path, const std::optional<std::filesystem::path>& relativeTo);

    // The first still desktop picture, absent when the machine has none.
    std::optional<std::string> defaultWallpaperName();
    std::optional<std::filesystem::path> systemBackgroundThumbnailPath(std::string_view reference);
    std::optional<DesktopPictures::Source> thumbnailSource(std::string_view reference);

    std::vector<DesktopPicture> desktopPictures();
    std::optional<DesktopPicture> desktopPicture(std::string_view name);
    DesktopPictureFrameState desktopPictureFrames(std::string_view name);
    std::optional<DesktopPictureCatalogEntry> desktopPictureDownload(const DesktopPicture& picture);
    // Scans the desktop pictures again; true when the list changed. Decoded desktop pictures are dropped (only
    // their single frames when nothing changed).
    bool refreshDesktopPictures();

    // Names in the order of an order file: listed names first in file order, then the rest sorted.
    static std::vector<std::string> ordered(std::vector<std::string> names, std::string_view orderText);

    const DesktopPictures& desktop() const { return desktop_; }
    const std::optional<std::filesystem::path>& wallpapersFolder() const { return wallpapersFolder_; }

private:
    std::optional<std::filesystem::path> bundledWallpaperPath(std::string_view reference) const;
    void rebuildIndex();

    const std::optional<std::filesystem::path> wallpapersFolder_;
    const DesktopPictures desktop_;
    const std::filesystem::path cacheDirectory_;

    std::mutex lock_;  // guards images_; may be held while pictureLock_ is taken, never the reverse
    std::map<std::string, QImage, std::less<>> images_;

    std::mutex pictureLock_;
    std::map<std::string, DesktopPictureFrameState, std::less<>> pictureFrames_;
    std::optional<std::vector<DesktopPicture>> pictureScan_;
    std::map<std::string, DesktopPicture, std::less<>> pictureIndex_;
    std::optional<std::map<std::string, DesktopPictureCatalogEntry>> pictureCatalog_;
};

}  // namespace tavrin
