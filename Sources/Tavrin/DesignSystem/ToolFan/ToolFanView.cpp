#include "Tavrin/DesignSystem/ToolFan/ToolFanView.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/StudioGlass.h"
#include "Tavrin/DesignSystem/Symbol.h"
#include "Tavrin/DesignSystem/ToolFan/ToolFanState.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin {

namespace {

QPointF qt(Point p) {
    return {p.x, p.y};
}

QColor withAlpha(QColor c, double a) {
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

QFont tagFont() {
    QFont f = KitStyle::font(KitStyle::TextStyle::caption);
    f.setPixelSize(10);
    f.setWeight(QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    return f;
}

}  // namespace

namespace ToolFanShapes {

QPainterPath petal(const ToolWheelGeometry::Petal& petal, const QRectF& in) {
    return ToolWheelGeometry::path(petal, {in.center().x(), in.center().y()});
}

QPainterPath ring(double innerRadius, double outerRadius, const ToolWheelGeometry::Arc& arc, const QRectF& in) {
    const Point c{in.center().x(), in.center().y()};
    if (arc.isFullCircle()) {
        return ToolWheelGeometry::ringPath(c, innerRadius, outerRadius, {3 * M_PI / 2, 2 * M_PI});
    }
    // Without an inner radius the backdrop's side edges are not defined; the plain sector stands in for it.
    if (innerRadius <= 0) {
        return ToolWheelGeometry::ringPath(c, 0, outerRadius, arc);
    }
    return ToolWheelGeometry::fanBackdropPath(c, innerRadius, outerRadius, arc);
}

}  // namespace ToolFanShapes

ToolFanView::ToolFanView(ToolFanState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setFixedSize(int(ToolFanRules::viewSide), int(ToolFanRules::viewSide));
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Tools"));
    connect(&state_, &ToolFanState::changed, this, qOverload<>(&QWidget::update));
}

QRectF ToolFanView::nameTagRect() const {
    const auto h = state_.highlighted();
    const int n = int(state_.items().size());
    if (!h || *h < 0 || *h >= n) {
        return {};
    }
    const QFontMetricsF fm(tagFont());
    const QSizeF size(fm.horizontalAdvance(state_.items()[size_t(*h)].name) + 16, fm.height() + 8);
    const double a = ToolWheelGeometry::centerAngle(*h, n, state_.arc());
    const Point c = ToolFanRules::nameTagCenter(a, {size.width(), size.height()});
    return {QPointF(c.x - size.width() / 2, c.y - size.height() / 2), size};
}

void ToolFanView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance a = KitStyle::appearance();
    painter.setOpacity(state_.progress(ToolFanState::visible));
    const QRectF all(rect());
    const auto& items = state_.items();
    const int n = int(items.size());
    const ToolWheelGeometry::Arc arc = state_.arc();
    const ToolFanRules::Sizes s = state_.currentSizes();
    const auto petalAt = [&](int i) {
        ToolWheelGeometry::Petal p = ToolWheelGeometry::petal(i, n, arc);
        p.gapWidth = s.petalGap;
        p.innerRadius = s.petalInner;
        p.outerRadius = s.petalOuter;
        return p;
    };

    // The glass group, moved toward the control while collapsed.
    const Size offset = state_.currentOffset();
    painter.save();
    painter.translate(offset.width, offset.height);
    const QColor ringTint = a == Appearance::dark ? QColor(0, 0, 0, 128) : QColor(255, 255, 255, 128);
    StudioGlass::paint(painter, ToolFanShapes::ring(s.ringInner, s.ringOuter, arc, all), {ringTint, false, true}, a);
    for (int i = 0; i < n; ++i) {
        std::optional<QColor> tint;
        if (items[size_t(i)].isArmed) {
            tint = withAlpha(Theme::accent(), 0.3);
        }
        StudioGlass::paint(painter, ToolFanShapes::petal(petalAt(i), all), {tint, true, false}, a);
    }
    painter.restore();

    const double labels = state_.progress(ToolFanState::labels);
    const double borders = state_.progress(ToolFanState::borders);
    const QColor primary = SystemColors::label(a, ColorLevel::primary);
    for (int i = 0; i < n; ++i) {
        const QPainterPath shape = ToolFanShapes::petal(petalAt(i), all);
        const QPointF labelPoint = qt(ToolWheelGeometry::point(ToolFanRules::center, ToolWheelGeometry::labelRadius,
                                                               ToolWheelGeometry::centerAngle(i, n, arc)));
        const double lit = state_.highlightProgress(i);
        if (lit > 0.001) {
            QRadialGradient glow(labelPoint, 53.16);
            glow.setColorAt(0, withAlpha(Theme::accent(), 0.98));
            glow.setColorAt(0.2, withAlpha(Theme::accent(), 0.98));
            glow.setColorAt(0.56, withAlpha(Theme::accent(), 0.96));
            glow.setColorAt(1, withAlpha(Theme::accent(), 0.94));
            painter.save();
            painter.setOpacity(painter.opacity() * lit);
            painter.fillPath(shape, glow);
            painter.restore();
        }
        if (borders > 0.001) {
            painter.save();
            painter.setOpacity(painter.opacity() * borders);
            const QRectF b = shape.boundingRect();
            QLinearGradient edge(b.topLeft(), b.bottomLeft());
            edge.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.7f));
            edge.setColorAt(0.48558, QColor::fromRgbF(1, 1, 1, 0.12f));
            edge.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.35f));
            painter.strokePath(shape, QPen(QBrush(edge), 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter.strokePath(shape,
                               QPen(QColor::fromRgbF(0, 0, 0, 0.1f), 0.75, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter.restore();
        }
        if (labels > 0.001) {
            painter.save();
            painter.setOpacity(painter.opacity() * labels);
            const bool on = state_.highlighted() == i;
            const QColor ink = on ? QColor(Qt::white) : primary;
            const QFont captionFont = [] {
                QFont f = KitStyle::font(KitStyle::TextStyle::caption);
                f.setPixelSize(8);
                f.setWeight(QFont::DemiBold);
                f.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
                return f;
            }();
            const QString caption = items[size_t(i)].label.toUpper();
            const QFontMetricsF fm(captionFont);
            const double height = 17 + 3 + fm.height();
            const double top = labelPoint.y() - height / 2;
            Symbol::paint(painter, items[size_t(i)].symbol, QRectF(labelPoint.x() - 8.5, top, 17, 17), ink, 1.1);
            // A caption wider than 56 shrinks to 70 %, then is cut short.
            QFont shrunk = captionFont;
            const double natural = fm.horizontalAdvance(caption);
            if (natural > 56) {
                shrunk.setPixelSize(std::max(1, int(std::lround(8 * std::max(0.7, 56 / natural)))));
            }
            painter.setFont(shrunk);
            painter.setPen(ink);
            painter.drawText(QRectF(labelPoint.x() - 28, top + 20, 56, fm.height()), Qt::AlignCenter,
                             QFontMetricsF(shrunk).elidedText(caption, Qt::ElideRight, 56));
            painter.restore();
        }
    }

    const QRectF tag = nameTagRect();
    if (!tag.isEmpty()) {
        const auto h = *state_.highlighted();
        QPainterPath capsule;
        capsule.addRoundedRect(tag, tag.height() / 2, tag.height() / 2);
        StudioGlass::paint(painter, capsule, {}, a);
        painter.setFont(tagFont());
        painter.setPen(primary);
        painter.drawText(tag, Qt::AlignCenter, items[size_t(h)].name);
    }
}

}  // namespace tavrin
