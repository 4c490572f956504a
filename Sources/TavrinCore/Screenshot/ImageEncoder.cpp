#include "TavrinCore/Screenshot/ImageEncoder.h"

#include <cmath>
#include <optional>

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include "TavrinCore/Screenshot/ImageEncoderError.h"

namespace tavrin {

bool ImageFormats::webpAvailable() {
    return QImageWriter::supportedImageFormats().contains("webp");
}

QImage ImageEncoder::bordered(const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    QImage canvas(image.size(), QImage::Format_RGBA8888_Premultiplied);
    if (canvas.isNull()) {
        return {};
    }
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(QPoint(0, 0), image.size()), image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // A 1-pixel line along the rectangle inset by half a pixel covers exactly the outermost ring of pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(0, 0, 0, 51), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(0, 0, image.width() - 1, image.height() - 1));
    painter.end();
    return canvas;
}

namespace {

QByteArray encoded(QImage picture, ImageFormat format, double retinaFactor, std::optional<double> quality) {
    if (picture.isNull()) {
        throw ImageEncoderError(ImageEncoderError::Case::encodingFailed);
    }
    if (format == ImageFormat::jpg && picture.hasAlphaChannel()) {
        picture = picture.convertToFormat(QImage::Format_RGB32);
    }
    // Dots per inch = 72 × pixels per point, kept in the writer's unit of dots per metre.
    const int dotsPerMetre = static_cast<int>(std::lround(72.0 * retinaFactor / 0.0254));
    picture.setDotsPerMeterX(dotsPerMetre);
    picture.setDotsPerMeterY(dotsPerMetre);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) {
        throw ImageEncoderError(ImageEncoderError::Case::encodingFailed);
    }
    QImageWriter writer(&buffer, ImageFormats::writerFormat(format));
    if (!writer.canWrite()) {
        throw ImageEncoderError(ImageEncoderError::Case::unsupportedFormat);
    }
    if (quality) {
        writer.setQuality(static_cast<int>(std::lround(*quality * 100)));
    }
    if (!writer.write(picture)) {
        throw ImageEncoderError(ImageEncoderError::Case::encodingFailed);
    }
    return bytes;
}

}  // namespace

QByteArray ImageEncoder::data(const QImage& image, ImageFormat format, double retinaFactor, bool addBorder,
                              ImageQuality quality) {
    if (format == ImageFormat::webp && !ImageFormats::webpAvailable()) {
        throw ImageEncoderError(ImageEncoderError::Case::unsupportedFormat);
    }
    QImage picture = image;
    if (addBorder) {
        if (QImage copy = bordered(image); !copy.isNull()) {
            picture = std::move(copy);
        }
    }
    const std::optional<double> lossy =
        format == ImageFormat::png ? std::nullopt : std::optional(ImageQualities::compressionQuality(quality));
    return encoded(std::move(picture), format, retinaFactor, lossy);
}

QByteArray ImageEncoder::jpeg(const QImage& image, double quality) {
    return encoded(image, ImageFormat::jpg, 1, quality);
}

}  // namespace tavrin
