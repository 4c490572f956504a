#include "PreviewProvider.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

#include "PackageImage.h"

namespace tavrin::PreviewProvider {

QImage decode(std::string_view bytes) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.width() > maxPreviewSide || size.height() > maxPreviewSide) {
        return {};
    }
    QImage image = reader.read();
    return image.copy();
}

QImage scaled(const QImage& image, int size) {
    const int longer = std::max(image.width(), image.height());
    const double factor = static_cast<double>(size) / longer;
    const int width = std::max(1, static_cast<int>(std::lround(image.width() * factor)));
    const int height = std::max(1, static_cast<int>(std::lround(image.height() * factor)));
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::string writeThumbnail(const std::filesystem::path& package, const std::filesystem::path& output, int size) {
    if (size <= 0 || size > maxPreviewSide) {
        return "the size must be from 1 to " + std::to_string(maxPreviewSide);
    }
    const auto bytes = PackageImage::read(package);
    if (!bytes) {
        return "no readable preview image inside the package";
    }
    const QImage image = decode(*bytes);
    if (image.isNull()) {
        return "the preview image is not a PNG image";
    }
    QImageWriter writer(QString::fromStdString(output.string()), "png");
    if (!writer.write(scaled(image, size))) {
        return "can't write the thumbnail: " + writer.errorString().toStdString();
    }
    return {};
}

}  // namespace tavrin::PreviewProvider
