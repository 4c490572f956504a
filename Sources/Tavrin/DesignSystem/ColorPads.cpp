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

HueBar::HueBar(const HSBColor& color, double height, QWidget* parent)
    : QWidget(parent), color_(color), height_(height) {
    setFixedHeight(int(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Assistive technologies may set any hue up to 1, without the drag's cap.
    AccessibleSlider access;
    access.value = [this] { return color_.hue; };
    access.setValue = [this](double hue) {
        HSBColor next = color_;
        next.hue = std::clamp(hue, 0.0, 1.0);
        if (!(next == color_)) {
            color_ = next;
            update();
            Q_EMIT colorEdited(color_);
        }
    };
    setAccessibleSlider(this, std::move(access));
    setAccessibleName(QStringLiteral("Hue"));
}

void HueBar::setColor(const HSBColor& color) {
    if (!(color == color_)) {
        color_ = color;
        update();
    }
}

QSize HueBar::sizeHint() const {
    return {200, int(height_)};
}

void HueBar::pick(double x) {
    HSBColor next = color_;
    next.hue = ColorPadMapping::hueAt(x, width(), height_);
    if (!(next == color_)) {
        color_ = next;
        update();
        Q_EMIT colorEdited(color_);
    }
}

void HueBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pick(event->position().x());
    }
}

void HueBar::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        pick(event->position().x());
    }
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
    const Point c = ColorPadMapping::hueThumbCenter(color_.hue, width(), height_);
    ColorThumb::paint(painter, HSBColor(color_.hue, 1, 1), {c.x, c.y}, 16);
}

SaturationBrightnessPad::SaturationBrightnessPad(const HSBColor& color, double cornerRadius, QWidget* parent)
    : QWidget(parent), color_(color), cornerRadius_(cornerRadius) {
    setAccessibleName(QStringLiteral("Saturation and brightness"));
    // For assistive technologies the pad is two sliders, one above the other.
    const auto part = [this](const QString& name, double HSBColor::*member) {
        auto* element = new QWidget(this);
        element->setAttribute(Qt::WA_TransparentForMouseEvents);
        element->setGeometry(0, 0, 0, 0);
        AccessibleSlider access;
        access.value = [this, member] { return color_.*member; };
        access.setValue = [this, member](double v) {
            HSBColor next = color_;
            next.*member = std::clamp(v, 0.0, 1.0);
            if (!(next == color_)) {
                color_ = next;
                update();
                Q_EMIT colorEdited(color_);
            }
        };
        setAccessibleSlider(element, std::move(access));
        element->setAccessibleName(name);
    };
    part(QStringLiteral("Saturation"), &HSBColor::saturation);
    part(QStringLiteral("Brightness"), &HSBColor::brightness);
}

void SaturationBrightnessPad::setColor(const HSBColor& color) {
    if (!(color == color_)) {
        color_ = color;
        update();
    }
}

void SaturationBrightnessPad::pick(QPointF p) {
    const HSBColor next = ColorPadMapping::padColorAt({p.x(), p.y()}, {double(width()), double(height())}, color_);
    if (!(next == color_)) {
        color_ = next;
        update();
        Q_EMIT colorEdited(color_);
    }
}

void SaturationBrightnessPad::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pick(event->position());
    }
}

void SaturationBrightnessPad::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        pick(event->position());
    }
}

void SaturationBrightnessPad::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pad(rect());
    QPainterPath shape;
    shape.addRoundedRect(pad, cornerRadius_, cornerRadius_);
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(pad, pureHue(color_.hue));
    QLinearGradient whites(0, 0, pad.width(), 0);
    whites.setColorAt(0, Qt::white);
    whites.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(pad, whites);
    QLinearGradient blacks(0, 0, 0, pad.height());
    blacks.setColorAt(0, QColor(0, 0, 0, 0));
    blacks.setColorAt(1, Qt::black);
    painter.fillRect(pad, blacks);
    painter.restore();
    strokeInside(painter, pad, cornerRadius_);
    const Point c = ColorPadMapping::padThumbCenter(color_, {pad.width(), pad.height()});
    ColorThumb::paint(painter, color_, {c.x, c.y}, 16);
}

}  // namespace tavrin
