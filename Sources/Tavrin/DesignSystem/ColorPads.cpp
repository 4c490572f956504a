#include "Tavrin/DesignSystem/ColorPads.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "Tavrin/DesignSystem/ColorThumb.h"
#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/SliderAccessibility.h"
#include "TavrinCore/Controls/ColorPadMapping.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin {

namespace {

QColor pureHue(double hue) {
    const RGB rgb = HSBColor(hue, 1, 1).rgb();
    return QColor::fromRgbF(float(rgb.red), float(rgb.green), float(rgb.blue));
}

QColor edge() {
    QColor c = SystemColors::label(KitStyle::appearance(), ColorLevel::primary);
    c.setAlphaF(0.14f);
    return c;
}

void strokeInside(QPainter& painter, const QRectF& r, double radius) {
    QPainterPath path;
    path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), std::max(0.0, radius - 0.5), std::max(0.0, radius - 0.5));
    painter.strokePath(path, QPen(edge(), 1));
}

}  // namespace

ColorDragControl::ColorDragControl(const HSBColor& color, QWidget* parent) : QWidget(parent), color_(color) {}

void ColorDragControl::setColor(const HSBColor& color) {
    if (!(color == color_)) {
        color_ = color;
        update();
    }
}

void ColorDragControl::edit(const HSBColor& color) {
    if (!(color == color_)) {
        color_ = color;
        update();
        Q_EMIT colorEdited(color_);
    }
}

void ColorDragControl::addAccessibleSlider(QWidget* element, const QString& name, double HSBColor::*member) {
    AccessibleSlider access;
    access.value = [this, member] { return color_.*member; };
    access.setValue = [this, member](double v) {
        HSBColor next = color_;
        next.*member = std::clamp(v, 0.0, 1.0);
        edit(next);
    };
    setAccessibleSlider(element, std::move(access));
    element->setAccessibleName(name);
}

void ColorDragControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        edit(colorAt(event->position()));
    }
}

void ColorDragControl::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        edit(colorAt(event->position()));
    }
}

HueBar::HueBar(const HSBColor& color, double height, QWidget* parent)
    : ColorDragControl(color, parent), height_(height) {
    setFixedHeight(int(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Assistive technologies may set any hue up to 1, without the drag's cap.
    addAccessibleSlider(this, QStringLiteral("Hue"), &HSBColor::hue);
}

QSize HueBar::sizeHint() const {
    return {200, int(height_)};
}

HSBColor HueBar::colorAt(QPointF p) const {
    HSBColor next = color();
    next.hue = ColorPadMapping::hueAt(p.x(), width(), height_);
    return next;
}

void HueBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar(0, 0, width(), height_);
    QLinearGradient spectrum(0, 0, width(), 0);
    for (int i = 0; i <= 6; ++i) {
        spectrum.setColorAt(i / 6.0, pureHue(i / 6.0));
    }
    QPainterPath capsule;
    capsule.addRoundedRect(bar, height_ / 2, height_ / 2);
    painter.fillPath(capsule, spectrum);
    strokeInside(painter, bar, height_ / 2);
    const Point c = ColorPadMapping::hueThumbCenter(color().hue, width(), height_);
    ColorThumb::paint(painter, HSBColor(color().hue, 1, 1), {c.x, c.y}, 16);
}

SaturationBrightnessPad::SaturationBrightnessPad(const HSBColor& color, double cornerRadius, QWidget* parent)
    : ColorDragControl(color, parent), cornerRadius_(cornerRadius) {
    setAccessibleName(QStringLiteral("Saturation and brightness"));
    // For assistive technologies the pad is two sliders, one above the other.
    for (const auto& [name, member] : {std::pair{QStringLiteral("Saturation"), &HSBColor::saturation},
                                       std::pair{QStringLiteral("Brightness"), &HSBColor::brightness}}) {
        auto* element = new QWidget(this);
        element->setAttribute(Qt::WA_TransparentForMouseEvents);
        element->setGeometry(0, 0, 0, 0);
        addAccessibleSlider(element, name, member);
    }
}

QRectF SaturationBrightnessPad::padRect() const {
    return QRectF(rect()).adjusted(thumbMargin, thumbMargin, -thumbMargin, -thumbMargin);
}

HSBColor SaturationBrightnessPad::colorAt(QPointF p) const {
    const QRectF pad = padRect();
    const QPointF local = p - pad.topLeft();
    return ColorPadMapping::padColorAt({local.x(), local.y()}, {pad.width(), pad.height()}, color());
}

void SaturationBrightnessPad::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pad = padRect();
    QPainterPath shape;
    shape.addRoundedRect(pad, cornerRadius_, cornerRadius_);
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(pad, pureHue(color().hue));
    QLinearGradient whites(pad.left(), 0, pad.right(), 0);
    whites.setColorAt(0, Qt::white);
    whites.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(pad, whites);
    QLinearGradient blacks(0, pad.top(), 0, pad.bottom());
    blacks.setColorAt(0, QColor(0, 0, 0, 0));
    blacks.setColorAt(1, Qt::black);
    painter.fillRect(pad, blacks);
    painter.restore();
    strokeInside(painter, pad, cornerRadius_);
    const Point c = ColorPadMapping::padThumbCenter(color(), {pad.width(), pad.height()});
    ColorThumb::paint(painter, color(), pad.topLeft() + QPointF(c.x, c.y), 16);
}

}  // namespace tavrin
