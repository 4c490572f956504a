#pragma once

#include <QBrush>
#include <QWidget>

#include <functional>

#include "Tavrin/DesignSystem/Animator.h"

namespace tavrin {

// A grid of clickable square swatches in equal flexible columns (each at least 16 wide), with a selection ring.
// Items are addressed by their index; each has a fill, a label (its tooltip and accessible name) and a
// selected flag.
class SwatchGrid : public QWidget {
    Q_OBJECT

public:
    struct Items {
        int count = 0;
        std::function<QBrush(int)> fill;
        std::function<QString(int)> label;
        std::function<bool(int)> isSelected;
        std::function<void(int)> select;
    };

    SwatchGrid(Items items, int columns, double spacing, double cornerRadius, QWidget* parent = nullptr);

    void setItems(Items items);
    // Asks the items again which are selected; the rings fade and grow to match.
    void refreshSelection();
    // How far the ring of an index is shown, 0...1.
    double ringProgress(int index) const { return rings_.value(index); }
    int count() const { return items_.count; }
    // The cell of an index, in the grid's coordinates.
    QRectF cellRect(int index) const;
    int indexAt(QPointF p) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double side(double width) const;

    Items items_;
    Animator rings_;
    int columns_;
    double spacing_;
    double cornerRadius_;
};

}  // namespace tavrin
