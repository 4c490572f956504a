#pragma once

#include <QImage>
#include <QVariant>
#include <QWidget>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Tavrin/DesignSystem/KitButton.h"

class QPainter;

namespace tavrin {

// A tile's icon: a symbol, or the outline of a rectangle of an aspect ratio.
struct TileIcon {
    struct Ratio {
        double width = 1;
        double height = 1;
        bool operator==(const Ratio& other) const { return width == other.width && height == other.height; }
    };
    std::variant<std::string, Ratio> value;

    static TileIcon symbol(std::string name) { return {std::move(name)}; }
    static TileIcon ratio(double width, double height) { return {Ratio{width, height}}; }
    bool operator==(const TileIcon&) const = default;

    // Draws the icon in the colour: a symbol sized by the Title 3 style, or the ratio's outline (stroked 1.6
    // points wide, corner radius 2.5) centred in a 22 × 22 box; box is the icon's frame.
    void paint(QPainter& painter, const QRectF& box, const QColor& color) const;
    // The icon's width in its 22-point-tall frame.
    double width() const;
};

// A large selectable button: an icon over a one-line title on a rounded card of radius 10. Selected, it turns
// to a solid contrasting fill (growing from 97 % under the label) with the label inverted and semibold, along
// the tile curve (0.23, 1, 0.32, 1) over 0.18 s. Pressed, the tile draws at 97 % and its selection colour at
// 85 %.
class TileButton : public KitButton {
    Q_OBJECT

public:
    TileButton(const QString& title, TileIcon icon, QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected, bool animated = true);
    // The selection layer's opacity and scale now.
    double selectionOpacity() const { return animator_.value(selectionChannel); }
    double selectionScale() const;
    const TileIcon& icon() const { return icon_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    static constexpr int selectionChannel = 1;
    KitAnimation pressAnimation() const override { return KitAnimation::easeOut(0.12); }
    double disabledOpacity() const override { return 1; }
    void paintButton(QPainter& painter, const QRectF& r) override;
    QPainterPath hitShape() const override;
    void nextCheckState() override {}

private:
    TileIcon icon_;
    bool selected_ = false;
};

// A ring around a selected thumbnail, swatch or tile: 2 points wide, from 2 to 4 points outside the content's
// edge, its corner radius the content's plus 4. It grows in from 92 % while fading in.
namespace SelectionRing {

// Draws the ring for the content's rectangle at the progress (0 hidden, 1 shown).
void paint(QPainter& painter, const QRectF& content, double cornerRadius, double progress);
KitAnimation animation();

}  // namespace SelectionRing

// A square image thumbnail of corner radius 9 on a placeholder fill, with a faint hairline and the selection
// ring; the image covers the square and fades in over 0.15 s. The widget keeps 4 points around the square for
// the ring.
class ImageTile : public QWidget {
    Q_OBJECT

public:
    explicit ImageTile(QWidget* parent = nullptr);

    void setImage(std::optional<QImage> image);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QRectF tileRect() const;
    double ringProgress() const { return animator_.value(1); }
    double imageOpacity() const { return animator_.value(0); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
    QSize sizeHint() const override { return {88, 88}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QImage> image_;
    std::optional<QImage> leaving_;
    bool selected_ = false;
    Animator animator_;
};

}  // namespace tavrin
