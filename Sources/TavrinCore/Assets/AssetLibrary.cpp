#include "TavrinCore/Assets/AssetLibrary.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <set>
#include <system_error>

#include "TavrinCore/Assets/ImageSource.h"
#include "TavrinCore/Assets/PreparedWallpaper.h"
#include "TavrinCore/Platform/BundledResources.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Platform/FolderListing.h"

namespace tavrin {

namespace {

namespace fs = std::filesystem;

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::optional<QImage> decode(const std::string& bytes) {
    const auto source = ImageSource::fromData(bytes);
    return source ? source->decode() : std::nullopt;
}

}  // namespace

AssetLibrary& AssetLibrary::shared() {
    static AssetLibrary library(BundledResources::directory("Wallpapers"), DesktopPictures::system(),
                                PreparedWallpaper::cacheDirectory());
    return library;
}

AssetLibrary::AssetLibrary(std::optional<fs::path> wallpapersFolder, DesktopPictures desktop, fs::path cacheDirectory)
    : wallpapersFolder_(std::move(wallpapersFolder)),
      desktop_(std::move(desktop)),
      cacheDirectory_(std::move(cacheDirectory)) {}

std::vector<std::string> AssetLibrary::ordered(std::vector<std::string> names, std::string_view orderText) {
    const QStringList lines =
        QString::fromUtf8(orderText.data(), static_cast<qsizetype>(orderText.size()))
            .split(QRegularExpression(QStringLiteral("\\r\\n|[\\n\\x0B\\f\\r\\x{85}\\x{2028}\\x{2029}]")),
                   Qt::SkipEmptyParts);
    const std::set<std::string> available(names.begin(), names.end());
    std::set<std::string> taken;
    std::vector<std::string> result;
    for (QString line : lines) {
        while (!line.isEmpty() && (line.front() == u' ' || line.front() == u'\t')) {
            line.remove(0, 1);
        }
        while (!line.isEmpty() && (line.back() == u' ' || line.back() == u'\t')) {
            line.chop(1);
        }
        const std::string name = line.toStdString();
        if (available.contains(name) && taken.insert(name).second) {
            result.push_back(name);
        }
    }
    std::vector<std::string> rest;
    for (auto& name : names) {
        if (!taken.contains(name)) {
            rest.push_back(std::move(name));
        }
    }
    std::sort(rest.begin(), rest.end());
    result.insert(result.end(), rest.begin(), rest.end());
    return result;
}

std::vector<std::string> AssetLibrary::bundledWallpaperNames() const {
    if (!wallpapersFolder_) {
        return {};
    }
    auto orderOf = [](const fs::path& folder) { return FileBytes::read(folder / "order.txt").value_or(""); };
    std::vector<std::string> groups;
    for (auto& name : FolderListing::names(*wallpapersFolder_)) {
        std::error_code error;
        if (name.front() != '.' && fs::is_directory(*wallpapersFolder_ / name, error)) {
            groups.push_back(std::move(name));
        }
    }
    std::vector<std::string> result;
    for (const auto& group : ordered(std::move(groups), orderOf(*wallpapersFolder_))) {
        const auto folder = *wallpapersFolder_ / group;
        std::vector<std::string> pictures;
        for (auto& name : FolderListing::names(folder)) {
            if (DesktopPictures::isPicture(name)) {
                pictures.push_back(std::move(name));
            }
        }
        for (const auto& picture : ordered(std::move(pictures), orderOf(folder))) {
            result.push_back(group + "/" + picture);
        }
    }
    return result;
}

std::optional<fs::path> AssetLibrary::bundledWallpaperPath(std::string_view reference) const {
    if (!wallpapersFolder_ || reference.find("..") != std::string_view::npos || startsWith(reference, "/")) {
        return std::nullopt;
    }
    auto path = *wallpapersFolder_ / fs::path(std::string(reference));
    std::error_code error;
    if (!fs::exists(path, error)) {
        return std::nullopt;
    }
    return path;
}

std::vector<std::string> AssetLibrary::systemBackgroundNames() {
    auto names = bundledWallpaperNames();
    for (const auto& picture : desktopPictures()) {
        names.push_back(picture.name);
    }
    return names;
}

std::optional<std::string> AssetLibrary::systemBackgroundData(std::string_view reference) {
    if (startsWith(reference, DesktopPictures::prefix)) {
        const auto picture = desktopPicture(reference);
        if (!picture) {
            return std::nullopt;
        }
        const auto frame = WallpaperFrameName::split(reference).frame;
        const auto source = desktop_.frameSource(*picture, frame);
        if (!source) {
            return std::nullopt;
        }
        return PreparedWallpaper::data(source->path, source->index, cacheDirectory_);
    }
    if (const auto file = bundledWallpaperPath(reference)) {
        if (auto bytes = FileBytes::read(*file)) {
            return bytes;
        }
    }
    const auto fallback = defaultWallpaperName();
    if (!fallback || *fallback == reference) {
        return std::nullopt;
    }
    const auto picture = desktopPicture(*fallback);
    if (!picture || !picture->imagePath) {
        return std::nullopt;
    }
    return PreparedWallpaper::data(*picture->imagePath, std::nullopt, cacheDirectory_);
}

std::optional<QImage> AssetLibrary::systemBackground(std::string_view reference) {
    const std::string key = "bg:" + std::string(reference);
    std::lock_guard guard(lock_);
    if (const auto found = images_.find(key); found != images_.end()) {
        return found->second;
    }
    const auto bytes = systemBackgroundData(reference);
    if (!bytes) {
        return std::nullopt;
    }
    auto image = decode(*bytes);
    if (image) {
        images_.emplace(key, *image);
    }
    return image;
}

std::optional<QImage> AssetLibrary::image(std::string_view path, const std::optional<fs::path>& relativeTo) {
    std::vector<fs::path> candidates;
    const fs::path given{std::string(path)};
    if (startsWith(path, "/")) {
        candidates.push_back(given);
    } else if (relativeTo && !path.empty()) {
        candidates.push_back(*relativeTo / given);
        candidates.push_back(*relativeTo / "assets" / given);
    }
    std::lock_guard guard(lock_);
    for (const auto& candidate : candidates) {
        std::error_code error;
        auto resolved = fs::weakly_canonical(candidate, error);
        if (error) {
            resolved = candidate.lexically_normal();
        }
        const std::string key = "img:" + resolved.string();
        if (const auto found = images_.find(key); found != images_.end()) {
            return found->second;
        }
        const auto source = ImageSource::open(resolved);
        if (!source) {
            continue;
        }
        if (auto decoded = source->decode()) {
            images_.emplace(key, *decoded);
            return decoded;
        }
    }
    return std::nullopt;
}

std::optional<std::string> AssetLibrary::defaultWallpaperName() {
    for (const auto& picture : desktopPictures()) {
        if (picture.kind == DesktopPicture::Kind::still && picture.imagePath) {
            return picture.name;
        }
    }
    return std::nullopt;
}

std::optional<fs::path> AssetLibrary::systemBackgroundThumbnailPath(std::string_view reference) {
    if (!startsWith(reference, DesktopPictures::prefix)) {
        return bundledWallpaperPath(reference);
    }
    if (WallpaperFrameName::split(reference).frame) {
        return std::nullopt;
    }
    const auto picture = desktopPicture(reference);
    if (!picture) {
        return std::nullopt;
    }
    return picture->thumbnailPath ? picture->thumbnailPath : picture->imagePath;
}

std::optional<DesktopPictures::Source> AssetLibrary::thumbnailSource(std::string_view reference) {
    if (!startsWith(reference, DesktopPictures::prefix)) {
        if (auto file = bundledWallpaperPath(reference)) {
            return DesktopPictures::Source{*file, std::nullopt};
        }
        return std::nullopt;
    }
    const auto picture = desktopPicture(reference);
    if (!picture) {
        return std::nullopt;
    }
    return desktop_.thumbnailSource(*picture, WallpaperFrameName::split(reference).frame);
}

void AssetLibrary::rebuildIndex() {
    pictureIndex_.clear();
    for (const auto& picture : *pictureScan_) {
        pictureIndex_.emplace(picture.name, picture);
    }
}

std::vector<DesktopPicture> AssetLibrary::desktopPictures() {
    std::lock_guard guard(pictureLock_);
    if (!pictureScan_) {
        pictureScan_ = desktop_.scan();
        rebuildIndex();
    }
    return *pictureScan_;
}

std::optional<DesktopPicture> AssetLibrary::desktopPicture(std::string_view name) {
    desktopPictures();
    std::lock_guard guard(pictureLock_);
    const auto base = WallpaperFrameName::split(name).base;
    if (const auto found = pictureIndex_.find(base); found != pictureIndex_.end()) {
        return found->second;
    }
    return std::nullopt;
}

DesktopPictureFrameState AssetLibrary::desktopPictureFrames(std::string_view name) {
    const auto picture = desktopPicture(name);
    if (!picture) {
        return DesktopPictureFrameState::single();
    }
    {
        std::lock_guard guard(pictureLock_);
        if (const auto found = pictureFrames_.find(picture->name); found != pictureFrames_.end()) {
            return found->second;
        }
    }
    const auto state = desktop_.frameState(*picture);
    std::lock_guard guard(pictureLock_);
    pictureFrames_.insert_or_assign(picture->name, state);
    return state;
}

std::optional<DesktopPictureCatalogEntry> AssetLibrary::desktopPictureDownload(const DesktopPicture& picture) {
    if (!picture.assetID) {
        return std::nullopt;
    }
    std::lock_guard guard(pictureLock_);
    if (!pictureCatalog_) {
        pictureCatalog_ = desktop_.catalog();
    }
    if (const auto found = pictureCatalog_->find(*picture.assetID); found != pictureCatalog_->end()) {
        return found->second;
    }
    return std::nullopt;
}

bool AssetLibrary::refreshDesktopPictures() {
    auto scanned = desktop_.scan();
    bool changed = false;
    {
        std::lock_guard guard(pictureLock_);
        pictureFrames_.clear();
        if (!pictureScan_ || *pictureScan_ != scanned) {
            pictureScan_ = std::move(scanned);
            rebuildIndex();
            changed = true;
        }
    }
    const std::string prefix = "bg:" + std::string(DesktopPictures::prefix);
    std::lock_guard guard(lock_);
    std::erase_if(images_, [&](const auto& item) {
        return startsWith(item.first, prefix) && (changed || item.first.find('#') != std::string::npos);
    });
    return changed;
}

}  // namespace tavrin
