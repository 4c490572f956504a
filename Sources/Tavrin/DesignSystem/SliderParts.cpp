#include "Tavrin/DesignSystem/SliderParts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/StudioGlass.h"

namespace tavrin {

namespace SliderPalette {

namespace {

QColor white(double w, double a) {
    return QColor::fromRgbF(float(w), float(w), float(w), float(a));
}

QColor adaptive(Appearance a, QColor dark, QColor light) {
    return a == Appearance::dark ? dark : light;
}

QColor accentAt(double opacity) {
    QColor c = Theme::accent();
    c.setAlphaF(float(opacity));
    return c;
}

}  // namespace

QColor restTrack(Appearance a) {
    return adaptive(a, white(1, 0.06), white(0, 0.035));
}
QColor hoverTrack(Appearance a) {
    return adaptive(a, white(1, 0.11), white(1, 1));
}
QColor edgeShadow(Appearance a) {
    return adaptive(a, white(0, 0.35), white(0, 0.12));
}
QColor restFillStart(Appearance a) {
    return adaptive(a, white(1, 0), white(0, 0));
}
QColor restFillEnd(Appearance a) {
    return adaptive(a, white(1, 0.12), white(0, 0.075));
}
QColor accentFillStart() {
    return accentAt(0.04);
}
QColor accentFillEnd() {
    return accentAt(0.42);
}
QColor entryBackground(Appearance a) {
    return adaptive(a, white(1, 0.08), white(0, 0.06));
}
QColor textColor(Appearance a) {
    return adaptive(a, white(0.95, 1), white(0.2, 1));
}
QColor restTextColor(Appearance a) {
    return adaptive(a, white(0.7, 1), white(0.45, 1));
}
QColor knobLine(Appearance a) {
    return adaptive(a, white(0.85, 1), white(0.35, 1));
}
QColor tickColor(Appearance a) {
    return adaptive(a, white(1, 0.2), white(0, 0.16));
}

}  // namespace SliderPalette

namespace SliderParts {

namespace {

QPainterPath capsule(QPointF centre, QSizeF size) {
    QPainterPath path;
    const QRectF r(centre - QPointF(size.width() / 2, size.height() / 2), size);
    const double radius = std::min(r.width(), r.height()) / 2;
    path.addRoundedRect(r, radius, radius);
    return path;
}

void paintLens(QPainter& painter, QSizeF size) {
    const QPointF c(0, 0);
    const QPainterPath shape = capsule(c, size);
    // Shadow: black at 0.22, radius 3, 1.5 down; drawn as soft rings under the lens.
    for (int i = 3; i >= 1; --i) {
        painter.fillPath(capsule(c + QPointF(0, 1.5), size + QSizeF(i, i)), QColor(0, 0, 0, int(0.22 * 255 / 4)));
    }
    painter.save();
    painter.setClipPath(shape);
    painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, 0.04f));
    const QRectF r = shape.boundingRect();
    QLinearGradient sheen(r.topLeft(), QPointF(r.left(), r.center().y()));
    sheen.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.22f));
    sheen.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    painter.fillPath(capsule(c, size - QSizeF(3, 3)), sheen);
    // The inner dark edge, softened by drawing it twice a little apart.
    painter.strokePath(capsule(c, size - QSizeF(2, 2)), QPen(QColor::fromRgbF(0, 0, 0, 0.12f), 2));
    painter.strokePath(capsule(c, size - QSizeF(3, 3)), QPen(QColor::fromRgbF(0, 0, 0, 0.06f), 2));
    QLinearGradient rim(r.topLeft(), r.bottomLeft());
    rim.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.9f));
    rim.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0.35f));
    rim.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.6f));
    painter.strokePath(capsule(c, size - QSizeF(1, 1)), QPen(QBrush(rim), 1));
    painter.restore();
}

}  // namespace

QFont font(const SliderMetrics& metrics) {
    switch (metrics.font) {
        case SliderFont::subheadline:
            return KitStyle::font(KitStyle::TextStyle::subheadline);
        case SliderFont::callout:
            return KitStyle::font(KitStyle::TextStyle::callout);
        case SliderFont::body:
            break;
    }
    return KitStyle::font(KitStyle::TextStyle::body);
}

QFont valueFont(const SliderMetrics& metrics) {
    // The system fonts' digits are of equal width already.
    return font(metrics);
}

void paintKnob(QPainter& painter, const SliderMetrics& m, QPointF centre, const KnobShow& show, bool reduceMotion,
               Appearance appearance) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (show.line > 0.001) {
        painter.setOpacity(show.line);
        const Size s = m.lineSize();
        painter.fillPath(capsule(centre, {s.width, s.height}), SliderPalette::knobLine(appearance));
    }
    if (show.pill > 0.001) {
        painter.save();
        painter.setOpacity(show.pill);
        painter.translate(centre);
        const double scale = reduceMotion ? 1 : 0.9 + 0.1 * show.pill;
        painter.scale(scale, scale);
        const Size s = m.pillSize();
        QColor tint = Theme::accent();
        tint.setAlphaF(0.85f);
        StudioGlass::paint(painter, capsule({0, 0}, {s.width, s.height}), {tint, true, false}, appearance);
        painter.restore();
    }
    if (show.lens > 0.001) {
        painter.save();
        painter.setOpacity(show.lens);
        painter.translate(centre);
        const double scale = reduceMotion ? 1 : 0.7 + 0.3 * show.lens;
        painter.scale(scale, scale);
        const Size s = m.lensSize();
        paintLens(painter, {s.width, s.height});
        painter.restore();
    }
    painter.restore();
}

void paintTicks(QPainter& painter, const SliderMetrics& m, const std::vector<double>& xs, Appearance appearance) {
    const double h = m.tickHeight();
    for (const double x : xs) {
        painter.fillRect(QRectF(x - 0.5, m.height * 0.5 - h / 2, 1, h), SliderPalette::tickColor(appearance));
    }
}

}  // namespace SliderParts

SliderLabels::SliderLabels(std::optional<QString> title, std::optional<QString> value, SliderMetrics metrics,
                           bool isHighlighted, QWidget* parent)
    : QWidget(parent),
      title_(std::move(title)),
      value_(std::move(value)),
      metrics_(metrics),
      highlighted_(isHighlighted) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(int(metrics.height));
}

void SliderLabels::setTexts(std::optional<QString> title, std::optional<QString> value) {
    title_ = std::move(title);
    value_ = std::move(value);
    update();
}

void SliderLabels::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    update();
}

QSize SliderLabels::sizeHint() const {
    const QFontMetricsF fm(SliderParts::font(metrics_));
    double w = 2 * metrics_.textPadding;
    w += title_ ? fm.horizontalAdvance(*title_) : 0;
    w += value_ ? QFontMetricsF(SliderParts::valueFont(metrics_)).horizontalAdvance(*value_) + 6 : 0;
    return {int(std::ceil(w)), int(metrics_.height)};
}

void SliderLabels::paint(QPainter& painter, const QRectF& rect, const std::optional<QString>& title,
                         const std::optional<QString>& value, const SliderMetrics& m, const QColor& color) {
    const QRectF inner = rect.adjusted(m.textPadding, 0, -m.textPadding, 0);
    double valueWidth = 0;
    painter.save();
    painter.setPen(color);
    if (value) {
        painter.setFont(SliderParts::valueFont(m));
        valueWidth = QFontMetricsF(painter.font()).horizontalAdvance(*value);
        painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, *value);
    }
    if (title) {
        painter.setFont(SliderParts::font(m));
        const double room = std::max(0.0, inner.width() - valueWidth - (value ? 6 : 0));
        const QString shown = QFontMetricsF(painter.font()).elidedText(*title, Qt::ElideRight, room);
        painter.drawText(QRectF(inner.left(), inner.top(), room, inner.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         shown);
    }
    painter.restore();
}

void SliderLabels::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Appearance a = KitStyle::appearance();
    paint(painter, rect(), title_, value_, metrics_,
          highlighted_ ? SliderPalette::textColor(a) : SliderPalette::restTextColor(a));
}

}  // namespace tavrin
