#pragma once

#include <QAbstractButton>
#include <QPainterPath>

#include <string>

#include "Tavrin/DesignSystem/Animator.h"
#include "TavrinCore/DesignSystem/ControlStyle.h"

namespace tavrin {

// The shared feedback of the kit's drawn buttons: a hover flag, 97 % scale while pressed (animated as the style
// says), the style's opacity when disabled, and a label of an optional symbol and a title. Subclasses paint the
// background and say how the label looks.
class KitButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit KitButton(QWidget* parent = nullptr);

    void setSymbol(const std::string& name);
    const std::string& symbol() const { return symbol_; }
    bool isHovered() const { return hovered_; }
    ControlState controlState() const { return {isDown(), hovered_, isEnabled()}; }
    // The current press scale (1 at rest, 0.97 fully pressed).
    double pressScale() const { return 1 - 0.03 * animator_.value(pressChannel); }
    double pressFraction() const { return animator_.value(pressChannel); }

protected:
    static constexpr int pressChannel = 0;

    virtual KitAnimation pressAnimation() const = 0;
    virtual double disabledOpacity() const = 0;
    // Paints everything inside the button rectangle r, already scaled and faded.
    virtual void paintButton(QPainter& painter, const QRectF& r) = 0;

    // The label's natural size in the font, with 6 points between symbol and title.
    QSizeF labelSize(const QFont& font) const;
    void paintLabel(QPainter& painter, const QRectF& r, const QFont& font, const QColor& color, bool wrap = false) const;

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    virtual QPainterPath hitShape() const;

    Animator animator_;

private:
    void pressChanged();

    std::string symbol_;
    bool hovered_ = false;
};

}  // namespace tavrin
