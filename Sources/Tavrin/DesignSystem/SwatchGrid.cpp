#include "Tavrin/DesignSystem/SwatchGrid.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/TileButton.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin {

namespace {

// The ring's margin outside a cell; the grid keeps room for it.
constexpr double ringMargin = 4;

}  // namespace

SwatchGrid::SwatchGrid(Items items, int columns, double spacing, double cornerRadius, QWidget* parent)
    : QWidget(parent),
      items_(std::move(items)),
      columns_(std::max(columns, 1)),
      spacing_(spacing),
      cornerRadius_(cornerRadius) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&rings_, &Animator::changed, this, qOverload<>(&QWidget::update));
    setItems(items_);
}

void SwatchGrid::setItems(Items items) {
    items_ = std::move(items);
    for (int i = 0; i < items_.count; ++i) {
        rings_.set(i, items_.isSelected && items_.isSelected(i) ? 1 : 0);
    }
    updateGeometry();
    update();
}

void SwatchGrid::refreshSelection() {
    for (int i = 0; i < items_.count; ++i) {
        rings_.animate(i, items_.isSelected && items_.isSelected(i) ? 1 : 0, SelectionRing::animation());
    }
}

double SwatchGrid::side(double width) const {
    return std::max(16.0, (width - 2 * ringMargin - spacing_ * (columns_ - 1)) / columns_);
}

QRectF SwatchGrid::cellRect(int index) const {
    const double s = side(width());
    const int row = index / columns_;
    const int column = index % columns_;
    const double used = columns_ * s + (columns_ - 1) * spacing_;
    const double left = std::max(ringMargin, (width() - used) / 2);
    return {left + column * (s + spacing_), ringMargin + row * (s + spacing_), s, s};
}

int SwatchGrid::indexAt(QPointF p) const {
    for (int i = 0; i < items_.count; ++i) {
        if (cellRect(i).contains(p)) {
            return i;
        }
    }
    return -1;
}

int SwatchGrid::heightForWidth(int width) const {
    const int rows = (items_.count + columns_ - 1) / columns_;
    if (rows == 0) {
        return 0;
    }
    return int(std::ceil(rows * side(width) + (rows - 1) * spacing_ + 2 * ringMargin));
}

QSize SwatchGrid::sizeHint() const {
    const int w = int(columns_ * 24 + (columns_ - 1) * spacing_ + 2 * ringMargin);
    return {w, heightForWidth(w)};
}

QSize SwatchGrid::minimumSizeHint() const {
    const int w = int(columns_ * 16 + (columns_ - 1) * spacing_ + 2 * ringMargin);
    return {w, heightForWidth(w)};
}

bool SwatchGrid::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int i = indexAt(help->pos());
        if (i >= 0 && items_.label) {
            QToolTip::showText(help->globalPos(), items_.label(i), this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

void SwatchGrid::mouseReleaseEvent(QMouseEvent* event) {
    const int i = indexAt(event->position());
    if (event->button() == Qt::LeftButton && i >= 0 && items_.select) {
        items_.select(i);
    }
}

void SwatchGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = SystemColors::label(KitStyle::appearance(), ColorLevel::primary);
    QColor edge = primary;
    edge.setAlphaF(0.14f);
    for (int i = 0; i < items_.count; ++i) {
        const QRectF cell = cellRect(i);
        QPainterPath shape;
        shape.addRoundedRect(cell, cornerRadius_, cornerRadius_);
        painter.fillPath(shape, items_.fill ? items_.fill(i) : QBrush(Qt::black));
        QPainterPath border;
        border.addRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius_ - 0.5, cornerRadius_ - 0.5);
        painter.strokePath(border, QPen(edge, 1));
        SelectionRing::paint(painter, cell, cornerRadius_, rings_.value(i));
    }
}

}  // namespace tavrin
