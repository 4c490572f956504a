#include "Tavrin/Recording/PickerStyle.h"

#include <QApplication>

#include "TavrinCore/DesignSystem/Theme.h"

namespace tavrin::PickerStyle {

namespace {

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

}  // namespace

QColor highlightFill() {
    static const QColor color = withAlpha(Theme::accent(), 0.25);
    return color;
}

QColor outlineFill() {
    static const QColor color = withAlpha(Theme::accent(), 0.08);
    return color;
}

QColor highlightBorder() {
    static const QColor color = Theme::accentLight();
    return color;
}

QColor dimming() {
    static const QColor color(0, 0, 0, 102);
    return color;
}

QFont systemFont(double pointSize, QFont::Weight weight) {
    QFont font = QApplication::font();
    font.setPixelSize(static_cast<int>(pointSize));
    font.setWeight(weight);
    return font;
}

void drawShadowedText(QPainter& painter, const QRectF& box, int flags, const QString& text, const QColor& color) {
    painter.setPen(QColor(0, 0, 0, 89));
    painter.drawText(box.translated(0, 1), flags, text);
    painter.setPen(color);
    painter.drawText(box, flags, text);
}

}  // namespace tavrin::PickerStyle
