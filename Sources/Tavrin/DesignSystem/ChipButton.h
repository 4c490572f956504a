#pragma once

#include "Tavrin/DesignSystem/KitButton.h"

namespace tavrin {

// A small rounded chip of a symbol and a short title, plain (the translucent fill levels) or prominent (accent
// filled). It always uses the system default font (callout when small), whatever font surrounds it, on one line.
class ChipButton : public KitButton {
    Q_OBJECT

public:
    explicit ChipButton(const QString& title, ControlStyle::ChipSize size = ControlStyle::ChipSize::regular,
                        bool prominent = false, QWidget* parent = nullptr);

    bool isProminent() const { return prominent_; }
    ControlStyle::ChipSize chipSize() const { return size_; }
    // The fill drawn now.
    QColor currentFill() const;
    QFont labelFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    KitAnimation pressAnimation() const override { return KitAnimation::easeOut(0.12); }
    double disabledOpacity() const override { return ControlStyle::chip(size_).disabledOpacity; }
    void paintButton(QPainter& painter, const QRectF& r) override;
    QPainterPath hitShape() const override;

private:
    ControlStyle::ChipSize size_;
    bool prominent_;
};

}  // namespace tavrin
