#include "Tavrin/DesignSystem/IconButton.h"

#include <QPainter>

#include "Tavrin/DesignSystem/HoverTip/HoverTipAnchor.h"
#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/Symbol.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin {

IconButton::IconButton(const std::string& systemName, const QString& help, std::optional<QString> shortcut, double size,
                       TipEdge tipEdge, QWidget* parent)
    : QAbstractButton(parent), systemName_(systemName), size_(size), tipEdge_(tipEdge) {
    setFixedSize(28, 28);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(help);
    tip_ = hoverTip(this, help, shortcut, tipEdge);
    setAccessibleDescription(hint(help, shortcut));
}

QString IconButton::hint(const QString& help, const std::optional<QString>& shortcut) {
    return shortcut ? help + QStringLiteral(" (") + *shortcut + QStringLiteral(")") : help;
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The borderless style: no bezel; dimmer while pressed or disabled.
    painter.setOpacity(!isEnabled() ? 0.35 : isDown() ? 0.6 : 1);
    const QColor color = SystemColors::label(KitStyle::appearance(), ColorLevel::primary);
    const QRectF box(QRectF(rect()).center() - QPointF(size_ / 2, size_ / 2), QSizeF(size_, size_));
    Symbol::paint(painter, systemName_, box, color);
    if (hasFocus()) {
        painter.setOpacity(1);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

}  // namespace tavrin
