#include "TavrinCore/Assets/PreparedWallpaper.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <system_error>

#include "TavrinCore/Assets/ImageSource.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Platform/UserFolders.h"

namespace tavrin::PreparedWallpaper {

namespace {

// FNV-1a of the full path, so that two pictures with the same name in different folders never share a copy.
std::string pathTag(const std::filesystem::path& file) {
    std::uint32_t hash = 2166136261u;
    for (const unsigned char c : std::filesystem::absolute(file).lexically_normal().string()) {
        hash = (hash ^ c) * 16777619u;
    }
    std::array<char, 9> text{};
    std::snprintf(text.data(), text.size(), "%08x", hash);
    return text.data();
}

}  // namespace

std::filesystem::path cacheDirectory() { return UserFolders::caches() / "Wallpapers"; }

bool needsShrinking(const ImageSource& source) {
    const auto size = source.primaryPixelSize();
    if (std::max(size.width(), size.height()) > maxPixelSize) {
        return true;
    }
    return source.count() >= 2;
}

std::optional<std::string> shrunk(const ImageSource& source, std::optional<int> index) {
    const auto image = source.decode(index, maxPixelSize);
    if (!image) {
        return std::nullopt;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    if (!writer.write(image->convertToFormat(QImage::Format_RGB32))) {
        return std::nullopt;
    }
    return bytes.toStdString();
}

std::string cacheFileName(const std::filesystem::path& file, std::optional<int> index) {
    std::string base = file.stem().string();
    std::replace(base.begin(), base.end(), '/', '-');
    struct stat info {};
    long long size = 0;
    long long seconds = std::numeric_limits<long long>::min() / 2;
    if (::stat(file.c_str(), &info) == 0) {
        size = static_cast<long long>(info.st_size);
        seconds = static_cast<long long>(info.st_mtim.tv_sec);
    }
    std::string name = base + "-" + pathTag(file) + "-" + std::to_string(size) + "-" + std::to_string(seconds) + "-" +
                       std::to_string(maxPixelSize);
    if (index) {
        name += "-f" + std::to_string(*index);
    }
    return name + ".jpg";
}

std::optional<std::string> data(const std::filesystem::path& file, std::optional<int> index,
                                const std::filesystem::path& cacheDirectory) {
    const auto source = ImageSource::open(file);
    if (!source) {
        return std::nullopt;
    }
    if (!index && !needsShrinking(*source)) {
        return FileBytes::read(file);
    }
    const auto cacheFile = cacheDirectory / cacheFileName(file, index);
    if (auto cached = FileBytes::read(cacheFile)) {
        return cached;
    }
    auto bytes = shrunk(*source, index);
    if (!bytes) {
        return index ? std::nullopt : FileBytes::read(file);
    }
    std::error_code error;
    std::filesystem::create_directories(cacheDirectory, error);
    try {
        AtomicFile::write(cacheFile, *bytes);
    } catch (const AtomicFileError&) {
        // The next call shrinks again.
    }
    return bytes;
}

}  // namespace tavrin::PreparedWallpaper
