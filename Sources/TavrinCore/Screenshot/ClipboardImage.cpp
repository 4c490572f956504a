#include "TavrinCore/Screenshot/ClipboardImage.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QMimeDatabase>
#include <QUrl>

#include "TavrinCore/Platform/FileSystem.h"

namespace tavrin {

namespace {

std::vector<std::filesystem::path> fileURLs(const QMimeData& mime) {
    std::vector<std::filesystem::path> files;
    if (!mime.hasUrls()) {
        return files;
    }
    for (const QUrl& url : mime.urls()) {
        if (url.isLocalFile()) {
            files.emplace_back(url.toLocalFile().toStdString());
        }
    }
    return files;
}

bool namesImageType(const std::filesystem::path& file) {
    if (!file.has_extension()) {
        return false;
    }
    static const QMimeDatabase database;
    const QMimeType type =
        database.mimeTypeForFile(QString::fromStdString(file.filename().string()), QMimeDatabase::MatchExtension);
    return type.isValid() && type.name().startsWith(QStringLiteral("image/"));
}

std::optional<std::filesystem::path> imageFile(const std::vector<std::filesystem::path>& files) {
    for (const auto& file : files) {
        if (namesImageType(file)) {
            return file;
        }
    }
    return std::nullopt;
}

bool isPlainExtension(const std::string& extension) {
    if (extension.empty() || extension.size() > 8) {
        return false;
    }
    for (const char c : extension) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

QByteArray asPNG(const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        return {};
    }
    return bytes;
}

std::optional<ClipboardImage::Image> fromFile(const std::filesystem::path& file) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (error || !std::filesystem::is_regular_file(status)) {
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > static_cast<std::uintmax_t>(ClipboardImage::maxFileBytes)) {
        return std::nullopt;
    }
    std::string bytes;
    try {
        bytes = FileSystem::read(file);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (bytes.size() > static_cast<std::size_t>(ClipboardImage::maxFileBytes)) {
        return std::nullopt;
    }
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    std::string extension = file.extension().string().substr(1);
    if (isPlainExtension(extension)) {
        return ClipboardImage::Image{std::move(data), std::move(extension)};
    }
    QByteArray png = asPNG(QImage::fromData(data));
    if (png.isEmpty()) {
        return std::nullopt;
    }
    return ClipboardImage::Image{std::move(png), "png"};
}

// Image data formats other than PNG and TIFF that Qt can decode.
std::optional<QString> otherImageFormat(const QMimeData& mime) {
    for (const QString& format : mime.formats()) {
        if (format.startsWith(QStringLiteral("image/")) && format != QStringLiteral("image/png") &&
            format != QStringLiteral("image/tiff")) {
            if (!QImage::fromData(mime.data(format)).isNull()) {
                return format;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

bool ClipboardImage::hasImage(const QMimeData& mime) {
    const auto files = fileURLs(mime);
    if (!files.empty()) {
        return imageFile(files).has_value();
    }
    return mime.hasFormat(QStringLiteral("image/png")) || mime.hasFormat(QStringLiteral("image/tiff")) ||
           otherImageFormat(mime).has_value();
}

std::optional<ClipboardImage::Image> ClipboardImage::read(const QMimeData& mime) {
    const auto files = fileURLs(mime);
    if (!files.empty()) {
        const auto file = imageFile(files);
        return file ? fromFile(*file) : std::nullopt;
    }
    if (mime.hasFormat(QStringLiteral("image/png"))) {
        QByteArray data = mime.data(QStringLiteral("image/png"));
        if (!data.isEmpty()) {
            return Image{std::move(data), "png"};
        }
    }
    QByteArray source;
    if (mime.hasFormat(QStringLiteral("image/tiff"))) {
        source = mime.data(QStringLiteral("image/tiff"));
    } else if (const auto format = otherImageFormat(mime)) {
        source = mime.data(*format);
    }
    QByteArray png = asPNG(QImage::fromData(source));
    if (png.isEmpty()) {
        return std::nullopt;
    }
    return Image{std::move(png), "png"};
}

}  // namespace tavrin
