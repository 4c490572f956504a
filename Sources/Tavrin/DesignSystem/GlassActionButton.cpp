#include "Tavrin/DesignSystem/GlassActionButton.h"

#include <QPainter>

#include "Tavrin/DesignSystem/KitShape.h"
#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/StudioGlass.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin {

GlassActionButton::GlassActionButton(const QString& title, bool prominent, const QColor& tint,
                                     ControlStyle::GlassActionSize size, QWidget* parent)
    : KitButton(parent), prominent_(prominent), tint_(tint.isValid() ? tint : Theme::accent()), size_(size) {
    setText(title);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void GlassActionButton::setFillsWidth(bool fills) {
    fillsWidth_ = fills;
    setSizePolicy(fills ? QSizePolicy::MinimumExpanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

QFont GlassActionButton::labelFont() const {
    QFont f = font();
    f.setWeight(prominent_ ? QFont::DemiBold : QFont::Normal);
    return f;
}

QSize GlassActionButton::sizeHint() const {
    const ButtonMetrics m = ControlStyle::glassAction(size_);
    const QSizeF label = labelSize(labelFont());
    return QSizeF(label.width() + 2 * m.horizontalPadding, label.height() + 2 * m.verticalPadding).toSize();
}

QSize GlassActionButton::minimumSizeHint() const { return sizeHint(); }

QPainterPath GlassActionButton::backgroundShape(const QRectF& r) const {
    const ButtonMetrics m = ControlStyle::glassAction(size_);
    return m.capsule ? KitShape::capsule(r) : KitShape::roundedRect(r, m.cornerRadius);
}

void GlassActionButton::paintButton(QPainter& painter, const QRectF& r) {
    const ButtonMetrics m = ControlStyle::glassAction(size_);
    GlassStyle glass;
    glass.interactive = true;
    if (prominent_) {
        glass.tint = tint_;
    }
    const Appearance appearance = KitStyle::appearance();
    StudioGlass::paint(painter, backgroundShape(r.adjusted(0.25, 0.25, -0.25, -0.25)), glass, appearance);
    const QColor text = prominent_ ? QColor(Qt::white) : SystemColors::label(appearance, ColorLevel::primary);
    paintLabel(painter, r.adjusted(m.horizontalPadding, m.verticalPadding, -m.horizontalPadding, -m.verticalPadding),
               labelFont(), text, !fillsWidth_);
}

}  // namespace tavrin
