#include "Tavrin/DesignSystem/TileButton.h"

#include <QPainter>

#include <cmath>

#include "Tavrin/DesignSystem/KitShape.h"
#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/Symbol.h"
#include "TavrinCore/DesignSystem/SystemColors.h"
#include "TavrinCore/DesignSystem/TileLayout.h"

namespace tavrin {

namespace {

const KitAnimation& tileSelectionAnimation() {
    static const KitAnimation curve = KitAnimation::curve(0.23, 1.0, 0.32, 1.0, 0.18);
    return curve;
}

QColor mix(const QColor& a, const QColor& b, double t) {
    const auto lerp = [t](float x, float y) { return float(x + (y - x) * t); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
                            lerp(a.alphaF(), b.alphaF()));
}

}  // namespace

void TileIcon::paint(QPainter& painter, const QRectF& box, const QColor& color) const {
    if (const auto* name = std::get_if<std::string>(&value)) {
        const double side = Symbol::side(KitStyle::font(KitStyle::TextStyle::title3));
        Symbol::paint(painter, *name, QRectF(box.left(), box.center().y() - side / 2, side, side), color);
        return;
    }
    const auto& ratio = std::get<Ratio>(value);
    const Size outline = TileLayout::ratioOutline(ratio.width, ratio.height);
    const QRectF square(box.left(), box.center().y() - 11, 22, 22);
    const QRectF shape(square.center().x() - outline.width / 2, square.center().y() - outline.height / 2,
                       outline.width, outline.height);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(KitShape::roundedRect(shape, 2.5), QPen(color, 1.6));
    painter.restore();
}

double TileIcon::width() const {
    if (std::holds_alternative<std::string>(value)) {
        return Symbol::side(KitStyle::font(KitStyle::TextStyle::title3));
    }
    return 22;
}

TileButton::TileButton(const QString& title, TileIcon icon, QWidget* parent) : KitButton(parent), icon_(std::move(icon)) {
    setText(title);
    setAccessibleName(title);
    setCheckable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TileButton::setSelected(bool selected, bool animated) {
    selected_ = selected;
    setChecked(selected);
    animator_.animate(selectionChannel, selected ? 1 : 0, animated ? tileSelectionAnimation() : KitAnimation::none());
    update();
}

double TileButton::selectionScale() const {
    if (KitStyle::reduceMotion()) {
        return 1;
    }
    return 0.97 + 0.03 * selectionOpacity();
}

QSize TileButton::sizeHint() const {
    QFont semibold = font();
    semibold.setWeight(QFont::DemiBold);
    const QFontMetricsF metrics(semibold);
    const double width = std::max(icon_.width(), metrics.horizontalAdvance(text())) + 16;
    return QSizeF(std::ceil(width), std::ceil(22 + 8 + metrics.height() + 20)).toSize();
}

QSize TileButton::minimumSizeHint() const {
    // Titles may shrink to 80 % and then truncate, so tiles can share narrow rows.
    return {std::max(40, int(icon_.width()) + 16), sizeHint().height()};
}

QPainterPath TileButton::hitShape() const { return KitShape::roundedRect(rect(), 10); }

void TileButton::paintButton(QPainter& painter, const QRectF& r) {
    const Appearance appearance = KitStyle::appearance();
    const QPainterPath shape = KitShape::roundedRect(r, 10);
    QColor base = SystemColors::label(appearance, ColorLevel::quaternary);
    base.setAlphaF(base.alphaF() * 0.6f);
    painter.fillPath(shape, base);

    const double shown = std::clamp(selectionOpacity(), 0.0, 1.0);
    if (shown > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * shown);
        const double scale = selectionScale();
        painter.translate(r.center());
        painter.scale(scale, scale);
        painter.translate(-r.center());
        painter.fillPath(shape, ControlStyle::tileSelection(isDown(), appearance));
        painter.restore();
    }

    const QColor ink = mix(ControlStyle::tileLabel(false, appearance), ControlStyle::tileLabel(true, appearance), shown);
    const QRectF label = r.adjusted(8, 10, -8, -10);
    icon_.paint(painter, QRectF(label.left(), label.top(), icon_.width(), 22), ink);

    QFont titleFont = font();
    titleFont.setWeight(selected_ ? QFont::DemiBold : QFont::Normal);
    QFontMetricsF metrics(titleFont);
    const double available = label.width();
    const double natural = metrics.horizontalAdvance(text());
    if (natural > available && titleFont.pixelSize() > 0) {
        // Shrink toward 80 % of the size before truncating.
        const double factor = std::max(0.8, available / natural);
        titleFont.setPixelSize(std::max(1, int(std::floor(titleFont.pixelSize() * factor))));
        metrics = QFontMetricsF(titleFont);
    }
    painter.setFont(titleFont);
    painter.setPen(ink);
    const QRectF titleRect(label.left(), label.top() + 22 + 8, available, label.bottom() - label.top() - 30);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(text(), Qt::ElideRight, available + 0.5));
}

namespace SelectionRing {

void paint(QPainter& painter, const QRectF& content, double cornerRadius, double progress) {
    const double p = std::clamp(progress, 0.0, 1.5);
    if (p <= 0) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(painter.opacity() * std::min(1.0, p));
    const QRectF frame = content.adjusted(-4, -4, 4, 4);
    const double scale = 0.92 + 0.08 * p;
    painter.translate(frame.center());
    painter.scale(scale, scale);
    painter.translate(-frame.center());
    // A 2-point line inside the frame.
    const QPainterPath outer = KitShape::roundedRect(frame, cornerRadius + 4);
    const QPainterPath inner = KitShape::roundedRect(frame.adjusted(2, 2, -2, -2), cornerRadius + 2);
    painter.fillPath(outer.subtracted(inner), SystemColors::label(KitStyle::appearance(), ColorLevel::primary));
    painter.restore();
}

KitAnimation animation() { return KitAnimation::spring(0.2, 0.85); }

}  // namespace SelectionRing

ImageTile::ImageTile(QWidget* parent) : QWidget(parent), animator_(this) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&animator_, &Animator::changed, this, qOverload<>(&QWidget::update));
}

void ImageTile::setImage(std::optional<QImage> image) {
    if (image && image->isNull()) {
        image.reset();
    }
    if (!image && image_) {
        leaving_ = image_;
    }
    const bool arriving = image && !image_;
    image_ = std::move(image);
    if (arriving) {
        animator_.set(0, 0);
    }
    animator_.animate(0, image_ ? 1 : 0, KitAnimation::easeOut(0.15));
    update();
}

void ImageTile::setSelected(bool selected) {
    selected_ = selected;
    animator_.animate(1, selected ? 1 : 0, SelectionRing::animation());
}

QRectF ImageTile::tileRect() const {
    const QRectF inner = QRectF(rect()).adjusted(4, 4, -4, -4);
    const double side = std::max(0.0, std::min(inner.width(), inner.height()));
    return {inner.center().x() - side / 2, inner.center().y() - side / 2, side, side};
}

void ImageTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Appearance appearance = KitStyle::appearance();
    const QRectF tile = tileRect();
    const QPainterPath shape = KitShape::roundedRect(tile, 9);
    painter.fillPath(shape, SystemColors::label(appearance, ColorLevel::quaternary));
    const std::optional<QImage>& shown = image_ ? image_ : leaving_;
    if (shown && imageOpacity() > 0) {
        painter.save();
        painter.setClipPath(shape);
        painter.setOpacity(std::clamp(imageOpacity(), 0.0, 1.0));
        // Cover the square, keeping proportions, cropping the overflow.
        const QSizeF size = shown->deviceIndependentSize();
        const double scale = std::max(tile.width() / size.width(), tile.height() / size.height());
        const QSizeF drawn = size * scale;
        painter.drawImage(QRectF(tile.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), *shown);
        painter.restore();
    }
    QColor hairline = SystemColors::label(appearance, ColorLevel::primary);
    hairline.setAlphaF(0.12f);
    painter.strokePath(KitShape::roundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), 8.5), QPen(hairline, 1));
    SelectionRing::paint(painter, tile, 9, ringProgress());
}

}  // namespace tavrin
