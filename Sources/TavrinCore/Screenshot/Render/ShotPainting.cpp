#include "TavrinCore/Screenshot/Render/ShotPainting.h"

#include <cmath>
#include <cstring>

#include <QColorSpace>
#include <QPainter>

#include <opencv2/imgproc.hpp>

#include "TavrinCore/Screenshot/ShotQtGeometry.h"

namespace tavrin {

namespace {

// The device pixels that user-space bounds cover, grown by the margin and cut to what may reach the device.
QRect deviceArea(const QPainter& painter, const Rect& bounds, int margin, QPointF reach) {
    if (bounds.isNull() || painter.device() == nullptr) {
        return {};
    }
    const QRectF mapped = painter.combinedTransform().mapRect(ShotQtGeometry::toQt(bounds));
    const QRect area = mapped.toAlignedRect().adjusted(-margin, -margin, margin, margin);
    const int dx = static_cast<int>(std::ceil(std::abs(reach.x()))) + margin;
    const int dy = static_cast<int>(std::ceil(std::abs(reach.y()))) + margin;
    const QRect device(-dx, -dy, painter.device()->width() + 2 * dx, painter.device()->height() + 2 * dy);
    return area.intersected(device);
}

// What draw paints, in device pixels of the area.
QImage layerOf(const QPainter& painter, const QRect& area, const std::function<void(QPainter&)>& draw) {
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) {
        return {};
    }
    layer.fill(Qt::transparent);
    QPainter layerPainter(&layer);
    layerPainter.setRenderHints(painter.renderHints());
    layerPainter.setTransform(painter.combinedTransform() * QTransform::fromTranslate(-area.x(), -area.y()));
    draw(layerPainter);
    layerPainter.end();
    return layer;
}

void paintShadow(QPainter& painter, const Rect& bounds, const ShotPainting::Shadow& shadow,
                 const std::function<void(QPainter&)>& draw) {
    if (!(shadow.alpha > 0)) {
        return;
    }
    const double sigma = std::max(0.0, shadow.blur / 2);
    const int margin = static_cast<int>(std::ceil(3 * sigma)) + 2;
    const QRect area = deviceArea(painter, bounds, margin, shadow.offset);
    if (area.isEmpty()) {
        return;
    }
    const QImage layer = layerOf(painter, area, draw);
    if (layer.isNull()) {
        return;
    }
    QImage coverage = layer.convertToFormat(QImage::Format_Alpha8);
    if (coverage.isNull()) {
        return;
    }
    cv::Mat alpha(coverage.height(), coverage.width(), CV_8UC1, coverage.bits(),
                  static_cast<std::size_t>(coverage.bytesPerLine()));
    if (sigma > 0) {
        cv::GaussianBlur(alpha, alpha, cv::Size(0, 0), sigma, sigma, cv::BORDER_CONSTANT);
    }
    alpha.convertTo(alpha, CV_8UC1, std::min(1.0, shadow.alpha));
    painter.save();
    painter.resetTransform();
    painter.drawImage(QPointF(area.x() + shadow.offset.x(), area.y() + shadow.offset.y()), coverage);
    painter.restore();
}

}  // namespace

QImage ShotPainting::canvas(int width, int height) {
    if (width < 1 || height < 1) {
        return {};
    }
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) {
        return {};
    }
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    image.fill(Qt::transparent);
    return image;
}

void ShotPainting::beginUpright(QPainter& painter, QImage& canvas) {
    painter.begin(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.translate(0, canvas.height());
    painter.scale(1, -1);
}

void ShotPainting::drawUpright(QPainter& painter, const Rect& rect, const QImage& picture) {
    if (rect.isNull() || picture.isNull()) {
        return;
    }
    const Rect r = rect.standardized();
    painter.save();
    painter.translate(r.x(), r.y() + r.height());
    painter.scale(1, -1);
    painter.drawImage(QRectF(0, 0, r.width(), r.height()), picture);
    painter.restore();
}

void ShotPainting::drawWithShadow(QPainter& painter, const Rect& bounds, const Shadow& shadow,
                                  const std::function<void(QPainter&)>& draw) {
    paintShadow(painter, bounds, shadow, draw);
    draw(painter);
}

void ShotPainting::drawShadowOnly(QPainter& painter, const Rect& bounds, const Shadow& shadow,
                                  const std::function<void(QPainter&)>& draw) {
    paintShadow(painter, bounds, shadow, draw);
}

QImage ShotPainting::alphaOf(const QImage& mask) {
    const QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull()) {
        return {};
    }
    QImage alpha(grey.size(), QImage::Format_Alpha8);
    if (alpha.isNull()) {
        return {};
    }
    for (int y = 0; y < grey.height(); ++y) {
        std::memcpy(alpha.scanLine(y), grey.constScanLine(y), static_cast<std::size_t>(grey.width()));
    }
    return alpha;
}

void ShotPainting::drawMasked(QPainter& painter, const Rect& rect, const QImage& mask,
                              const std::function<void(QPainter&)>& draw) {
    const QRect area = deviceArea(painter, rect, 1, {});
    if (area.isEmpty()) {
        return;
    }
    QImage layer = layerOf(painter, area, [&](QPainter& layerPainter) {
        layerPainter.setClipRect(ShotQtGeometry::toQt(rect), Qt::IntersectClip);
        draw(layerPainter);
    });
    const QImage alpha = alphaOf(mask);
    if (layer.isNull() || alpha.isNull()) {
        return;
    }
    QPainter layerPainter(&layer);
    layerPainter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    layerPainter.setTransform(painter.combinedTransform() * QTransform::fromTranslate(-area.x(), -area.y()));
    layerPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    drawUpright(layerPainter, rect, alpha);
    layerPainter.end();
    painter.save();
    painter.resetTransform();
    painter.drawImage(area.topLeft(), layer);
    painter.restore();
}

}  // namespace tavrin
