#include "TavrinCore/Sharing/ShareImage.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "TavrinCore/Screenshot/ImageEncoderError.h"

namespace tavrin::ShareImage {

namespace {

constexpr double metersPerInch = 0.0254;

bool hasTransparency(const QImage& image) {
    if (!image.hasAlphaChannel()) {
        return false;
    }
    QImage pixels = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (pixels.isNull()) {
        return true;
    }
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar* row = pixels.constScanLine(y);
        for (int x = 0; x < pixels.width(); ++x) {
            if (row[x * 4 + 3] != 255) {
                return true;
            }
        }
    }
    return false;
}

std::optional<QImage> scaledToFit(const QImage& image) {
    const QSize fitted = fittedSize(image.size());
    if (fitted == image.size()) {
        return std::nullopt;
    }
    QImage scaled(fitted, QImage::Format_RGBA8888_Premultiplied);
    if (scaled.isNull()) {
        return std::nullopt;
    }
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, fitted.width(), fitted.height()), image);
    painter.end();
    return scaled;
}

std::optional<std::string> data(QImage image, ShareImageFormat format, double retinaFactor) {
    const int dotsPerMeter = static_cast<int>(std::lround(72 * retinaFactor / metersPerInch));
    if (dotsPerMeter > 0) {
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == ShareImageFormat::png ? "png" : "jpeg");
    if (format == ShareImageFormat::jpg) {
        writer.setQuality(static_cast<int>(std::lround(quality * 100)));
    }
    if (!writer.write(image)) {
        return std::nullopt;
    }
    return bytes.toStdString();
}

}  // namespace

QSize fittedSize(QSize size) {
    const int longest = std::max(size.width(), size.height());
    if (longest <= maxSide) {
        return size;
    }
    const double scale = static_cast<double>(maxSide) / longest;
    return {std::max(1, static_cast<int>(std::lround(size.width() * scale))),
            std::max(1, static_cast<int>(std::lround(size.height() * scale)))};
}

ShareImageFormat formatFor(const QImage& image) {
    return hasTransparency(image) ? ShareImageFormat::png : ShareImageFormat::jpg;
}

Encoded encode(const QImage& image, ShareImageFormat format, double retinaFactor) {
    const auto scaled = scaledToFit(image);
    const QImage& source = scaled ? *scaled : image;
    auto png = data(source, ShareImageFormat::png, retinaFactor);
    if (format == ShareImageFormat::png) {
        if (!png) {
            throw ImageEncoderError(ImageEncoderError::Case::encodingFailed);
        }
        return {std::move(*png), ShareImageFormat::png};
    }
    auto jpg = data(source, ShareImageFormat::jpg, retinaFactor);
    if (png && jpg) {
        return jpg->size() < png->size() ? Encoded{std::move(*jpg), ShareImageFormat::jpg}
                                         : Encoded{std::move(*png), ShareImageFormat::png};
    }
    if (jpg) {
        return {std::move(*jpg), ShareImageFormat::jpg};
    }
    if (png) {
        return {std::move(*png), ShareImageFormat::png};
    }
    throw ImageEncoderError(ImageEncoderError::Case::encodingFailed);
}

}  // namespace tavrin::ShareImage
