#include "Tavrin/DesignSystem/KitButton.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>

#include "Tavrin/DesignSystem/Symbol.h"

namespace tavrin {

KitButton::KitButton(QWidget* parent) : QAbstractButton(parent), animator_(this) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    connect(&animator_, &Animator::changed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::pressed, this, &KitButton::pressChanged);
    connect(this, &QAbstractButton::released, this, &KitButton::pressChanged);
}

void KitButton::setSymbol(const std::string& name) {
    symbol_ = name;
    updateGeometry();
    update();
}

void KitButton::pressChanged() { animator_.animate(pressChannel, isDown() ? 1 : 0, pressAnimation()); }

QSizeF KitButton::labelSize(const QFont& font) const {
    const QFontMetricsF metrics(font);
    const double side = Symbol::exists(symbol_) ? Symbol::side(font) : 0;
    const double textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    const double gap = side > 0 && textWidth > 0 ? 6 : 0;
    return {std::ceil(side + gap + textWidth), std::ceil(std::max(side, metrics.height()))};
}

void KitButton::paintLabel(QPainter& painter, const QRectF& r, const QFont& font, const QColor& color, bool wrap) const {
    const QSizeF natural = labelSize(font);
    const double side = Symbol::exists(symbol_) ? Symbol::side(font) : 0;
    const double gap = side > 0 && !text().isEmpty() ? 6 : 0;
    const double width = std::min(natural.width(), r.width());
    double x = r.center().x() - width / 2;
    if (side > 0) {
        Symbol::paint(painter, symbol_, QRectF(x, r.center().y() - side / 2, side, side), color,
                      font.weight() >= QFont::DemiBold ? 1.3 : 1);
        x += side + gap;
    }
    if (!text().isEmpty()) {
        painter.setFont(font);
        painter.setPen(color);
        const QRectF textRect(x, r.top(), std::max(0.0, r.right() - x), r.height());
        if (wrap) {
            painter.drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, text());
        } else {
            const QString shown = QFontMetricsF(font).elidedText(text(), Qt::ElideRight, textRect.width());
            painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
        }
    }
}

void KitButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(isEnabled() ? 1 : disabledOpacity());
    const QRectF r = rect();
    const double scale = pressScale();
    painter.translate(r.center());
    painter.scale(scale, scale);
    painter.translate(-r.center());
    paintButton(painter, r);
    if (hasFocus()) {
        QPen ring(palette().color(QPalette::Highlight), 2);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(hitShape());
    }
}

void KitButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void KitButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void KitButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QAbstractButton::changeEvent(event);
}

QPainterPath KitButton::hitShape() const {
    QPainterPath path;
    path.addRect(rect());
    return path;
}

bool KitButton::hitButton(const QPoint& pos) const { return hitShape().contains(QPointF(pos) + QPointF(0.5, 0.5)); }

}  // namespace tavrin
