#include "TavrinCore/Screenshot/WindowShadowFrame.h"

#include <algorithm>
#include <cmath>

#include <QColorSpace>
#include <QLinearGradient>
#include <QPainter>

namespace tavrin {

namespace {

double roundedAway(double value) {
    return std::round(value);
}

QImage transparentCanvas(int width, int height) {
    QImage canvas(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (canvas.isNull()) {
        return {};
    }
    canvas.fill(Qt::transparent);
    canvas.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return canvas;
}

void fadeStrip(QPainter& painter, const QRectF& strip, QPointF from, QPointF to) {
    QLinearGradient gradient(from, to);
    gradient.setColorAt(0, QColor(0, 0, 0, 0));
    gradient.setColorAt(1, QColor(0, 0, 0, 255));
    gradient.setSpread(QGradient::PadSpread);
    painter.fillRect(strip, gradient);
}

}  // namespace

std::optional<Rect> WindowShadowFrame::windowRect(const std::function<std::uint8_t(std::int64_t, std::int64_t)>& alpha,
                                                  std::int64_t width, std::int64_t height, Size window) {
    std::int64_t visibleMinX = width, visibleMaxX = -1, visibleMinY = height;
    std::int64_t opaqueMinX = width, opaqueMaxX = -1, opaqueMinY = height, opaqueMaxY = -1;
    for (std::int64_t y = 0; y < height; ++y) {
        for (std::int64_t x = 0; x < width; ++x) {
            const std::uint8_t a = alpha(x, y);
            if (a == 0) {
                continue;
            }
            visibleMinX = std::min(visibleMinX, x);
            visibleMaxX = std::max(visibleMaxX, x);
            visibleMinY = std::min(visibleMinY, y);
            if (a > 250) {
                opaqueMinX = std::min(opaqueMinX, x);
                opaqueMaxX = std::max(opaqueMaxX, x);
                opaqueMinY = std::min(opaqueMinY, y);
                opaqueMaxY = std::max(opaqueMaxY, y);
            }
        }
    }
    if (visibleMaxX < 0) {
        return std::nullopt;
    }
    const double expectedWidth = std::trunc(window.width);
    const double expectedHeight = std::trunc(window.height);
    if (opaqueMaxX >= 0) {
        const double opaqueWidth = static_cast<double>(opaqueMaxX - opaqueMinX + 1);
        const double opaqueHeight = static_cast<double>(opaqueMaxY - opaqueMinY + 1);
        if (std::abs(opaqueWidth - window.width) <= 3 && std::abs(opaqueHeight - window.height) <= 3) {
            return Rect(static_cast<double>(opaqueMinX), static_cast<double>(opaqueMinY), expectedWidth,
                        expectedHeight);
        }
    }
    const double visibleWidth = static_cast<double>(visibleMaxX - visibleMinX + 1);
    const double side = std::max(0.0, (visibleWidth - window.width) / 2);
    return Rect(roundedAway(static_cast<double>(visibleMinX) + side),
                roundedAway(static_cast<double>(visibleMinY) + side * 2 / 3), expectedWidth, expectedHeight);
}

QImage WindowShadowFrame::centred(const QImage& capture, Size windowPoints, double scale) {
    if (capture.isNull()) {
        return capture;
    }
    const QImage bitmap = capture.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (bitmap.isNull()) {
        return capture;
    }
    const Size expected{roundedAway(windowPoints.width * scale), roundedAway(windowPoints.height * scale)};
    const auto window =
        windowRect([&](std::int64_t x, std::int64_t y) { return bitmap.constScanLine(static_cast<int>(y))[4 * x + 3]; },
                   bitmap.width(), bitmap.height(), expected);
    if (!window) {
        return capture;
    }
    const double margin = roundedAway(shadowMargin * scale);
    const Rect crop = window->insetBy(-margin, -margin);
    QImage framed = transparentCanvas(static_cast<int>(crop.width()), static_cast<int>(crop.height()));
    if (framed.isNull()) {
        return capture;
    }
    QPainter painter(&framed);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(-crop.x(), -crop.y()), bitmap);
    const double fade = edgeFade * scale;
    if (fade > 0) {
        const double w = crop.width();
        const double h = crop.height();
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        fadeStrip(painter, QRectF(0, 0, fade, h), {0, 0}, {fade, 0});
        fadeStrip(painter, QRectF(w - fade, 0, fade, h), {w, 0}, {w - fade, 0});
        fadeStrip(painter, QRectF(0, 0, w, fade), {0, 0}, {0, fade});
        fadeStrip(painter, QRectF(0, h - fade, w, fade), {0, h}, {0, h - fade});
    }
    painter.end();
    return framed;
}

double WindowBackdrop::paddingRatio(int index) {
    return paddingRatios[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(paddingRatios.size()) - 1))];
}

double WindowBackdrop::padding(int index, Size size) {
    return roundedAway(paddingRatio(index) * std::min(size.width, size.height));
}

QImage WindowBackdrop::compose(const QImage& window, double retina, const std::optional<QImage>& background,
                               const std::optional<ShotColor>& color, double padding) {
    if (window.isNull()) {
        return {};
    }
    const int p = static_cast<int>(roundedAway(padding * retina));
    QImage canvas = transparentCanvas(window.width() + 2 * p, window.height() + 2 * p);
    if (canvas.isNull()) {
        return {};
    }
    const bool hasBackground = background && background->width() > 0 && background->height() > 0;
    if (!hasBackground) {
        canvas.fill(color ? color->qColor() : QColor(Qt::white));
    }
    QPainter painter(&canvas);
    if (hasBackground) {
        const double cover = std::max(static_cast<double>(canvas.width()) / background->width(),
                                      static_cast<double>(canvas.height()) / background->height());
        const double w = background->width() * cover;
        const double h = background->height() * cover;
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRectF((canvas.width() - w) / 2, (canvas.height() - h) / 2, w, h), *background);
    }
    painter.drawImage(QPoint(p, p), window);
    painter.end();
    return canvas;
}

}  // namespace tavrin
