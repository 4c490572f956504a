#pragma once

#include <QImage>
#include <QSize>

#include <optional>
#include <string>

#include "TavrinCore/Sharing/ShareImageFormat.h"

namespace tavrin {

// The screenshot of an image link as the service receives it: PNG when it has transparency, else JPEG unless the
// PNG is smaller, scaled down when its longer side exceeds maxSide, its pixel density recorded.
namespace ShareImage {

inline constexpr double quality = 0.9;
inline constexpr int maxSide = 16384;

struct Encoded {
    std::string data;
    // The format actually used, which everything after follows.
    ShareImageFormat format = ShareImageFormat::png;
};

// PNG when a pixel is not fully opaque; an image without an alpha channel is JPEG without looking at its pixels.
ShareImageFormat formatFor(const QImage& image);
// Throws ImageEncoderError::encodingFailed when neither format could be written. The density is 72 × retinaFactor
// dots per inch.
Encoded encode(const QImage& image, ShareImageFormat format, double retinaFactor);

// The size an image of this size is encoded at: within maxSide on its longer side, each side rounded and at least 1.
QSize fittedSize(QSize size);

}  // namespace ShareImage

}  // namespace tavrin
