#pragma once

#include <QWidget>

#include "TavrinCore/Foundation/HSBColor.h"

namespace tavrin {

// The hue bar: a capsule of the spectrum with a thumb of the pure hue. A press already picks; dragging writes
// only the hue, up to 0.9999.
class HueBar : public QWidget {
    Q_OBJECT

public:
    HueBar(const HSBColor& color, double height = 14, QWidget* parent = nullptr);

    const HSBColor& color() const { return color_; }
    void setColor(const HSBColor& color);
    QSize sizeHint() const override;

Q_SIGNALS:
    void colorEdited(const HSBColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void pick(double x);

    HSBColor color_;
    double height_;
};

// The saturation-brightness pad: the pure hue under a white-to-clear and a clear-to-black gradient, with a thumb
// of the colour. Dragging writes saturation and brightness, never the hue.
class SaturationBrightnessPad : public QWidget {
    Q_OBJECT

public:
    SaturationBrightnessPad(const HSBColor& color, double cornerRadius = 8, QWidget* parent = nullptr);

    const HSBColor& color() const { return color_; }
    void setColor(const HSBColor& color);
    QSize sizeHint() const override { return {240, 150}; }

Q_SIGNALS:
    void colorEdited(const HSBColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void pick(QPointF p);

    HSBColor color_;
    double cornerRadius_;
};

}  // namespace tavrin
