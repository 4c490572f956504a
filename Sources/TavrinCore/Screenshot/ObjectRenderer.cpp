#include "TavrinCore/Screenshot/ObjectRenderer.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "TavrinCore/Screenshot/CounterGeometry.h"
#include "TavrinCore/Screenshot/ShapeGeometry.h"
#include "TavrinCore/Screenshot/ShotQtGeometry.h"
#include "TavrinCore/Screenshot/TextLayout.h"
#include "TavrinCore/Screenshot/TextMeasure.h"

namespace tavrin {

namespace {

void fillWinding(QPainter& painter, QPainterPath path, const QColor& color) {
    path.setFillRule(Qt::WindingFill);
    painter.fillPath(path, color);
}

void drawObjectText(const ShotObject& object, QPainter& painter, const QColor& color) {
    const TextFrame frame = ObjectRenderer::textFrame(object);
    const TextStyle style = object.textStyle.value_or(TextStyle::standard);
    const Point at = object.position.value_or(Point{0, 0});
    painter.save();
    painter.translate(at.x, at.y);
    if (const auto decoration = TextLayout::stylePath(frame, style)) {
        const ShotColor base = object.color.value_or(ObjectRenderer::defaultColor);
        fillWinding(painter, *decoration, TextLayout::styleColor(base, style).qColor());
    }
    fillWinding(painter, frame.glyphs, color);
    painter.restore();
}

void drawCounter(const ShotObject& object, QPainter& painter, const ShotColor& badgeColor) {
    const Point at = *object.position;
    const double t = object.thickness.value_or(ObjectRenderer::defaultThickness);
    const std::string label =
        CounterGeometry::label(object.number.value_or(1), object.style.value_or(CounterStyle::decimal));
    const Rect badge = CounterGeometry::badgeRect(at, label, t);
    const double radius = std::min(badge.height() / 2, badge.width() / 2);
    QPainterPath shape;
    shape.addRoundedRect(ShotQtGeometry::toQt(badge), radius, radius);
    fillWinding(painter, shape, badgeColor.qColor());

    QFont font = CounterGeometry::font(badge.height());
    font.setPointSizeF(std::max(1.0, std::round(0.7 * badge.height())));
    font = TextMeasure::documentFont(font);
    const TextMeasure::Line line = TextMeasure::line(label, font);
    const double capHeight = QFontMetricsF(font, TextMeasure::device()).capHeight();
    QPainterPath glyphs;
    TextMeasure::glyphPath(line, Point{at.x - line.width() / 2, at.y - capHeight / 2}, glyphs);
    fillWinding(painter, glyphs, CounterGeometry::textColor(badgeColor).qColor());
}

void drawPicture(const ShotObject& object, QPainter& painter, const ObjectRenderer::ImageLookup& images) {
    if (!object.image || !images) {
        return;
    }
    const Rect rect = object.rect();
    if (rect.isNull()) {
        return;
    }
    const auto picture = images(*object.image);
    if (!picture || picture->isNull()) {
        return;
    }
    const Rect r = rect.standardized();
    // Pictures have their top row first; in y-up space that row belongs at the rectangle's top.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.translate(r.x(), r.y() + r.height());
    painter.scale(1, -1);
    painter.drawImage(QRectF(0, 0, r.width(), r.height()), *picture);
    painter.restore();
}

}  // namespace

TextFrame ObjectRenderer::textFrame(const ShotObject& text) {
    return TextLayout::layout(text.text.value_or(""), text.textStyle.value_or(TextStyle::standard),
                              text.fontSize.value_or(defaultFontSize), text.width.value_or(defaultTextWidth));
}

void ObjectRenderer::draw(const ShotObject& object, QPainter& painter, const ImageLookup& images) {
    const ShotColor shotColor = object.color.value_or(defaultColor);
    const QColor color = shotColor.qColor();
    const double t = object.thickness.value_or(defaultThickness);
    painter.setRenderHint(QPainter::Antialiasing, true);
    switch (object.kind) {
        case ShotObjectKind::rectangle:
        case ShotObjectKind::ellipse:
        case ShotObjectKind::line:
        case ShotObjectKind::arrow:
            if (const auto outline = object.outline()) {
                fillWinding(painter, *outline, color);
            }
            return;
        case ShotObjectKind::filledRectangle:
            if (!object.rect().isNull()) {
                fillWinding(painter, ShapeGeometry::filledRectangle(object.rect()), color);
            }
            return;
        case ShotObjectKind::text:
            drawObjectText(object, painter, color);
            return;
        case ShotObjectKind::counter:
            if (object.position) {
                drawCounter(object, painter, shotColor);
            }
            return;
        case ShotObjectKind::draw: {
            if (!object.bezierPath) {
                return;
            }
            const Point offset = object.position.value_or(Point{0, 0});
            QPen pen(color, t, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            painter.strokePath(object.bezierPath->painterPath().translated(offset.x, offset.y), pen);
            return;
        }
        case ShotObjectKind::drawHighlight: {
            const auto outline = object.outline();
            if (!outline) {
                return;
            }
            painter.save();
            painter.setOpacity(0.3);
            if (object.multiplyBlendingMode.value_or(true)) {
                painter.setCompositionMode(QPainter::CompositionMode_Multiply);
            }
            fillWinding(painter, *outline, color);
            painter.restore();
            return;
        }
        case ShotObjectKind::image:
            drawPicture(object, painter, images);
            return;
        default:
            return;
    }
}

}  // namespace tavrin
