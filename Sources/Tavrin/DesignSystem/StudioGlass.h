#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>

#include <optional>

#include "TavrinCore/DesignSystem/Theme.h"

class QPainter;

namespace tavrin {

// How a glass surface looks: an optional tint over the material, whether it reacts to the pointer and whether
// the more transparent material is used.
struct GlassStyle {
    std::optional<QColor> tint;
    bool interactive = false;
    bool clear = false;
};

// The glass surface that floating bars, cards and dialogs' buttons sit on: the blur material (ultra-thin when
// clear), the tint, and a white hairline at opacity 0.12, 0.5 pt wide.
namespace StudioGlass {

// What a window can show through its glass, decided once from what the display offers: nothing (the material
// is painted opaque), the desktop behind it (a compositor runs), or a blurred copy of it (the compositor also
// blurs behind windows that ask).
enum class Backdrop { opaque, translucent, blurred };
Backdrop backdrop();
// Replaces the decision (absent: the display decides again), for pictures of the kit drawn off screen.
void overrideBackdrop(std::optional<Backdrop> backdrop);

// Paints the three layers into the shape.
void paint(QPainter& painter, const QPainterPath& shape, const GlassStyle& style, Appearance appearance);
// Makes a top-level window see-through where the backdrop allows it and asks the compositor for the blur.
void prepareWindow(QWidget& window);

}  // namespace StudioGlass

// A widget drawn on glass in a rounded rectangle (radius) or a capsule (radius absent); its children sit on it.
class GlassSurface : public QWidget {
    Q_OBJECT

public:
    explicit GlassSurface(QWidget* parent = nullptr);

    void setGlassStyle(const GlassStyle& style);
    const GlassStyle& glassStyle() const { return style_; }
    void setCornerRadius(std::optional<double> radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GlassStyle style_;
    std::optional<double> radius_ = 16;
};

// Groups glass surfaces. Without a system glass that blends neighbouring shapes, it lays its content out
// exactly as the content would be without it; `spacing` is kept for the day glass shapes can blend.
class StudioGlassContainer : public QWidget {
    Q_OBJECT

public:
    StudioGlassContainer(double spacing, QWidget* content, QWidget* parent = nullptr);
    double spacing() const { return spacing_; }
    QWidget* content() const { return content_; }

private:
    double spacing_;
    QWidget* content_;
};

}  // namespace tavrin
