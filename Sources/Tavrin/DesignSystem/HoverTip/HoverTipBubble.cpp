#include "Tavrin/DesignSystem/HoverTip/HoverTipBubble.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "Tavrin/DesignSystem/KitStyle.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin {

namespace {

constexpr double margin = HoverTipPlacement::bubbleMargin;
constexpr double padX = 12;
constexpr double padY = 6;
constexpr double spacing = 6;

}  // namespace

HoverTipBubble::HoverTipBubble(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFont(KitStyle::font(KitStyle::TextStyle::callout));
}

void HoverTipBubble::setContent(const HoverTipContent& content) {
    content_ = content;
    updateGeometry();
    update();
}

QString HoverTipBubble::shortcutText() const {
    return content_.shortcut ? QStringLiteral("(") + *content_.shortcut + QStringLiteral(")") : QString();
}

QSize HoverTipBubble::sizeHint() const {
    const QFontMetricsF fm(font());
    double w = fm.horizontalAdvance(content_.title);
    if (content_.shortcut) {
        w += spacing + fm.horizontalAdvance(shortcutText());
    }
    return {int(std::ceil(w + 2 * padX + 2 * margin)), int(std::ceil(fm.height() + 2 * padY + 2 * margin))};
}

void HoverTipBubble::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance a = KitStyle::appearance();
    const QRectF capsuleRect = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    const double radius = capsuleRect.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(capsuleRect, radius, radius);
    // Shadow: black at 0.08, radius 6, 2 down; rings of falling strength stand in for the blur.
    for (int i = 6; i >= 1; i -= 1) {
        QPainterPath ring;
        const QRectF r = capsuleRect.translated(0, 2).adjusted(-i, -i, i, i);
        ring.addRoundedRect(r, radius + i, radius + i);
        painter.fillPath(ring, QColor(0, 0, 0, int(0.08 * 255 / 6 * (7 - i) / 3.5)));
    }
    painter.fillPath(capsule, Theme::tipBackground(a));
    QColor edge = SystemColors::label(a, ColorLevel::primary);
    edge.setAlphaF(0.06f);
    QPainterPath inside;
    inside.addRoundedRect(capsuleRect.adjusted(0.25, 0.25, -0.25, -0.25), radius - 0.25, radius - 0.25);
    painter.strokePath(inside, QPen(edge, 0.5));

    const QFontMetricsF fm(font());
    QRectF text = capsuleRect.adjusted(padX, padY, -padX, -padY);
    painter.setPen(SystemColors::label(a, ColorLevel::primary));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, content_.title);
    if (content_.shortcut) {
        text.setLeft(text.left() + fm.horizontalAdvance(content_.title) + spacing);
        painter.setPen(SystemColors::label(a, ColorLevel::secondary));
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shortcutText());
    }
}

}  // namespace tavrin
