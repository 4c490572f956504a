#include "Tavrin/DesignSystem/ChipButton.h"

#include <QPainter>

#include "Tavrin/DesignSystem/KitShape.h"
#include "Tavrin/DesignSystem/KitStyle.h"

namespace tavrin {

namespace {

QColor mix(const QColor& a, const QColor& b, double t) {
    const auto lerp = [t](float x, float y) { return float(x + (y - x) * t); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
                            lerp(a.alphaF(), b.alphaF()));
}

}  // namespace

ChipButton::ChipButton(const QString& title, ControlStyle::ChipSize size, bool prominent, QWidget* parent)
    : KitButton(parent), size_(size), prominent_(prominent) {
    setText(title);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont ChipButton::labelFont() const {
    return KitStyle::font(size_ == ControlStyle::ChipSize::small ? KitStyle::TextStyle::callout
                                                                 : KitStyle::TextStyle::body);
}

QSize ChipButton::sizeHint() const {
    const ButtonMetrics m = ControlStyle::chip(size_);
    const QSizeF label = labelSize(labelFont());
    return QSizeF(label.width() + 2 * m.horizontalPadding, label.height() + 2 * m.verticalPadding).toSize();
}

QColor ChipButton::currentFill() const {
    const Appearance appearance = KitStyle::appearance();
    ControlState state = controlState();
    // Only the pressed state animates; hover changes at once.
    state.pressed = false;
    const QColor resting = ControlStyle::chipFill(state, prominent_, appearance);
    state.pressed = true;
    return mix(resting, ControlStyle::chipFill(state, prominent_, appearance), pressFraction());
}

QPainterPath ChipButton::hitShape() const {
    return KitShape::roundedRect(rect(), ControlStyle::chip(size_).cornerRadius);
}

void ChipButton::paintButton(QPainter& painter, const QRectF& r) {
    const ButtonMetrics m = ControlStyle::chip(size_);
    painter.fillPath(KitShape::roundedRect(r, m.cornerRadius), currentFill());
    paintLabel(painter, r.adjusted(m.horizontalPadding, m.verticalPadding, -m.horizontalPadding, -m.verticalPadding),
               labelFont(), ControlStyle::chipText(prominent_, KitStyle::appearance()));
}

}  // namespace tavrin
