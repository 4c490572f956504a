#include "Tavrin/DesignSystem/BundledIconImage.h"

#include <QPainter>

#include "Tavrin/DesignSystem/Symbol.h"

namespace tavrin {

BundledIconImage::BundledIconImage(std::optional<BundledIcon> icon, const std::string& symbol, double size,
                                   QWidget* parent)
    : QWidget(parent), image_(icon ? icon->image() : std::nullopt), symbol_(symbol), size_(size) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize BundledIconImage::sizeHint() const {
    const double side = image_ ? size_ : Symbol::side(font());
    return QSizeF(side, side).toSize();
}

void BundledIconImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor color = palette().color(QPalette::WindowText);
    if (!image_) {
        const double side = Symbol::side(font());
        Symbol::paint(painter, symbol_, QRectF(QRectF(rect()).center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                      color);
        return;
    }
    // A template image: the icon's coverage filled with the foreground colour.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = QSizeF(size_ * ratio, size_ * ratio).toSize();
    QImage mask = image_->pixmap(pixels).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter tint(&mask);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(mask.rect(), color);
    tint.end();
    mask.setDevicePixelRatio(ratio);
    const QRectF box(QRectF(rect()).center() - QPointF(size_ / 2, size_ / 2), QSizeF(size_, size_));
    painter.drawImage(box, mask);
}

}  // namespace tavrin
