#pragma once

#include <QByteArray>
#include <QImage>

#include "TavrinCore/Screenshot/ImageFormat.h"

namespace tavrin {

// Encodes screenshots as PNG, JPEG or WebP bytes with their resolution recorded as 72 dots per inch per point.
namespace ImageEncoder {

// Throws ImageEncoderError: unsupportedFormat when no writer for the format is installed, encodingFailed when
// the writer fails. The quality applies to JPEG and WebP only.
QByteArray data(const QImage& image, ImageFormat format, double retinaFactor, bool addBorder, ImageQuality quality);

// The picture as JPEG at a compression quality from 0 to 1, at 72 dots per inch; throws as data does.
QByteArray jpeg(const QImage& image, double quality);

// The picture in sRGB with a 1-pixel line of black at 20 % just inside its edge; null when it cannot be made.
QImage bordered(const QImage& image);

}  // namespace ImageEncoder

}  // namespace tavrin
