#include "TavrinCore/Screenshot/EdgePixels.h"

#include <cmath>

namespace tavrin {

std::optional<EdgePixels> EdgePixels::read(const QImage& image, const Rect& crop, double scale) {
    if (image.isNull() || crop.isNull()) {
        return std::nullopt;
    }
    const Rect scaled(crop.x() * scale, crop.y() * scale, crop.width() * scale, crop.height() * scale);
    if (!std::isfinite(scaled.x()) || !std::isfinite(scaled.y()) || !std::isfinite(scaled.width()) ||
        !std::isfinite(scaled.height())) {
        return std::nullopt;
    }
    const Rect region = scaled.integral().intersection(Rect(0, 0, image.width(), image.height()));
    if (region.isNull() || !(region.width() > 2) || !(region.height() > 2)) {
        return std::nullopt;
    }
    const int x = static_cast<int>(region.x());
    const int top = image.height() - static_cast<int>(region.maxY());
    const QImage copied = image.copy(x, top, static_cast<int>(region.width()), static_cast<int>(region.height()))
                              .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (copied.isNull()) {
        return std::nullopt;
    }
    return EdgePixels{copied};
}

}  // namespace tavrin
