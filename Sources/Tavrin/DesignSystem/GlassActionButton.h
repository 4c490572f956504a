#pragma once

#include "Tavrin/DesignSystem/KitButton.h"

namespace tavrin {

// The action button of dialogs, prompts and cards, drawn on glass: plain, or prominent with the tint over the
// glass and a semibold label. Regular ones are rounded rectangles of radius 12, compact ones capsules. With
// fillsWidth the one-line label is centred in all the width the button is offered and never shortened.
class GlassActionButton : public KitButton {
    Q_OBJECT

public:
    explicit GlassActionButton(const QString& title, bool prominent = false, const QColor& tint = QColor(),
                               ControlStyle::GlassActionSize size = ControlStyle::GlassActionSize::regular,
                               QWidget* parent = nullptr);

    void setFillsWidth(bool fills);
    bool fillsWidth() const { return fillsWidth_; }
    bool isProminent() const { return prominent_; }
    QFont labelFont() const;
    QPainterPath backgroundShape(const QRectF& r) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    KitAnimation pressAnimation() const override { return KitAnimation::spring(0.15, 0.85); }
    double disabledOpacity() const override { return ControlStyle::glassAction(size_).disabledOpacity; }
    void paintButton(QPainter& painter, const QRectF& r) override;
    QPainterPath hitShape() const override { return backgroundShape(rect()); }

private:
    bool prominent_;
    QColor tint_;
    ControlStyle::GlassActionSize size_;
    bool fillsWidth_ = false;
};

}  // namespace tavrin
