#include "TavrinCore/Screenshot/Scrolling/ScrollPixels.h"

#include <cstring>

#include <QColorSpace>

namespace tavrin {

std::optional<ScrollPixels> ScrollPixels::from(const QImage& image) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        return std::nullopt;
    }
    QImage converted = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (converted.isNull()) {
        return std::nullopt;
    }
    if (converted.colorSpace().isValid() && converted.colorSpace() != QColorSpace(QColorSpace::SRgb)) {
        converted.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    }
    ScrollPixels pixels;
    pixels.width = converted.width();
    pixels.height = converted.height();
    const std::size_t row = std::size_t(pixels.width) * 4;
    pixels.bytes.resize(row * std::size_t(pixels.height));
    for (int y = 0; y < pixels.height; ++y) {
        std::memcpy(pixels.bytes.data() + row * std::size_t(y), converted.constScanLine(y), row);
    }
    return pixels;
}

long ScrollPixels::countDiffering(const ScrollPixels& next, int offset, ScrollAxis axis, int alongStep,
                                  int acrossStep, int tolerance, long allowed) const {
    const int overlap = alongLength(axis) - offset;
    const int across = acrossLength(axis);
    long count = 0;
    for (int v = 0; v < overlap; v += alongStep) {
        for (int w = 0; w < across; w += acrossStep) {
            if (differ(atAlong(axis, offset + v, w), next.atAlong(axis, v, w), tolerance)) {
                ++count;
                if (count > allowed) {
                    return count;
                }
            }
        }
    }
    return count;
}

std::optional<double> ScrollPixels::mismatch(const ScrollPixels& next, int offset, ScrollAxis axis, int samples,
                                             int tolerance, double limit) const {
    if (width != next.width || height != next.height || offset < 0 || samples <= 0) {
        return std::nullopt;
    }
    const int overlap = alongLength(axis) - offset;
    if (overlap < 8) {
        return std::nullopt;
    }
    const int across = acrossLength(axis);
    const int alongStep = std::max(1, overlap / samples);
    const int acrossStep = std::max(1, across / samples);
    const long rows = (overlap + alongStep - 1) / alongStep;
    const long columns = (across + acrossStep - 1) / acrossStep;
    const long total = rows * columns;
    if (total <= 0) {
        return std::nullopt;
    }
    const auto allowed = static_cast<long>(limit * double(total));
    const long count = countDiffering(next, offset, axis, alongStep, acrossStep, tolerance, allowed);
    return double(count) / double(total);
}

std::optional<ScrollFrame> ScrollFrame::from(const QImage& image) {
    auto pixels = ScrollPixels::from(image);
    if (!pixels) {
        return std::nullopt;
    }
    return ScrollFrame{image, std::move(*pixels)};
}

}  // namespace tavrin
