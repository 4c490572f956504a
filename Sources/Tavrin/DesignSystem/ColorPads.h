#pragma once

#include <QWidget>

#include "TavrinCore/Foundation/HSBColor.h"

namespace tavrin {

// A control that edits an HSB colour by pointer: a press already picks, a drag follows, and every change the
// pointer makes is reported. Assistive technologies see its components as sliders.
class ColorDragControl : public QWidget {
    Q_OBJECT

public:
    const HSBColor& color() const { return color_; }
    // The owner's write: redraws, reports nothing.
    void setColor(const HSBColor& color);

Q_SIGNALS:
    void colorEdited(const HSBColor& color);

protected:
    ColorDragControl(const HSBColor& color, QWidget* parent);

    // The colour the pointer picks at a point of the control.
    virtual HSBColor colorAt(QPointF p) const = 0;
    void edit(const HSBColor& color);
    // Presents one component of the colour, through the element, as a slider over 0...1.
    void addAccessibleSlider(QWidget* element, const QString& name, double HSBColor::*member);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    HSBColor color_;
};

// The hue bar: a capsule of the spectrum with a thumb of the pure hue. Dragging writes only the hue, up to
// 0.9999.
class HueBar : public ColorDragControl {
    Q_OBJECT

public:
    HueBar(const HSBColor& color, double height = 14, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    HSBColor colorAt(QPointF p) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    double height_;
};

// The saturation-brightness pad: the pure hue under a white-to-clear and a clear-to-black gradient, with a thumb
// of the colour. Dragging writes saturation and brightness, never the hue. The widget keeps a transparent margin
// of half a thumb around the pad, so that a thumb at an edge shows whole, half of it beyond the pad.
class SaturationBrightnessPad : public ColorDragControl {
    Q_OBJECT

public:
    SaturationBrightnessPad(const HSBColor& color, double cornerRadius = 8, QWidget* parent = nullptr);

    static constexpr double thumbMargin = 8;

    QSize sizeHint() const override { return {240 + 2 * int(thumbMargin), 150 + 2 * int(thumbMargin)}; }
    // The pad inside the margin.
    QRectF padRect() const;

protected:
    HSBColor colorAt(QPointF p) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    double cornerRadius_;
};

}  // namespace tavrin
