#include "Tavrin/DesignSystem/ColorThumb.h"

#include <QPainter>

namespace tavrin::ColorThumb {

void paint(QPainter& painter, const HSBColor& color, QPointF centre, double diameter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double r = diameter / 2;
    // Shadow: black at 0.35, blur 2, 1 down; a few widening discs stand in for the blur.
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(QColor(0, 0, 0, int(0.35 * 255 / 3)));
        painter.drawEllipse(centre + QPointF(0, 1), r + 0.7 * i, r + 0.7 * i);
    }
    const RGB rgb = color.rgb();
    painter.setBrush(QColor::fromRgbF(float(rgb.red), float(rgb.green), float(rgb.blue)));
    painter.drawEllipse(centre, r, r);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 2.5));
    painter.drawEllipse(centre, r - 1.25, r - 1.25);
    painter.restore();
}

}  // namespace tavrin::ColorThumb
