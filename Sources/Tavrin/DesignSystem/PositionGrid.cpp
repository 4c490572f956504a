#include "Tavrin/DesignSystem/PositionGrid.h"

#include <QPainter>

#include "Tavrin/DesignSystem/KitShape.h"
#include "Tavrin/DesignSystem/KitStyle.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin {

namespace {

void paintCell(QPainter& painter, const QRectF& r, bool selected, const QColor& tint) {
    const Appearance appearance = KitStyle::appearance();
    const QPainterPath shape = KitShape::roundedRect(r, 6);
    painter.fillPath(shape, SystemColors::fill(appearance, selected ? ColorLevel::secondary : ColorLevel::quaternary));
    const QRectF dot(r.center().x() - 3.5, r.center().y() - 3.5, 7, 7);
    painter.setPen(Qt::NoPen);
    painter.setBrush(selected ? Theme::accent() : SystemColors::label(appearance, ColorLevel::secondary));
    painter.drawEllipse(dot);
    if (selected) {
        painter.strokePath(KitShape::roundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 5.5), QPen(tint, 1));
    }
}

}  // namespace

PositionCell::PositionCell(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PositionCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() ? 0.75 : 1);
    paintCell(painter, QRectF(rect()), isChecked(), palette().color(QPalette::Highlight));
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(KitShape::roundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6));
    }
}

PositionGrid::PositionGrid(std::array<std::optional<QVariant>, 9> positions, QVariant selection,
                           std::function<QString(const QVariant&)> name, const QString& accessibilityTitle,
                           QWidget* parent)
    : QWidget(parent), positions_(std::move(positions)), selection_(std::move(selection)) {
    setAccessibleName(accessibilityTitle);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (std::size_t i = 0; i < 9; ++i) {
        if (!positions_[i]) {
            continue;
        }
        auto* cell = new PositionCell(this);
        const QString title = name ? name(*positions_[i]) : QString();
        cell->setToolTip(title);
        cell->setAccessibleName(title);
        connect(cell, &QAbstractButton::clicked, this, [this, i] {
            selection_ = *positions_[i];
            refresh();
            Q_EMIT selectionWritten(selection_);
        });
        cells_[i] = cell;
    }
    refresh();
}

void PositionGrid::setSelection(const QVariant& value) {
    selection_ = value;
    refresh();
}

void PositionGrid::refresh() {
    for (std::size_t i = 0; i < 9; ++i) {
        if (cells_[i] != nullptr) {
            cells_[i]->setChecked(selection_.isValid() && *positions_[i] == selection_);
            cells_[i]->update();
        }
    }
}

QRectF PositionGrid::slotRect(int index) const {
    const double columnWidth = (width() - 12) / 3.0;
    const int row = index / 3;
    const int column = index % 3;
    return {column * (columnWidth + 6), row * 36.0, columnWidth, 30};
}

QSize PositionGrid::sizeHint() const { return {3 * 40 + 12, 3 * 30 + 12}; }

QSize PositionGrid::minimumSizeHint() const { return {3 * 10 + 12, 3 * 30 + 12}; }

void PositionGrid::resizeEvent(QResizeEvent*) {
    for (int i = 0; i < 9; ++i) {
        if (cells_[std::size_t(i)] != nullptr) {
            cells_[std::size_t(i)]->setGeometry(slotRect(i).toRect());
        }
    }
}

void PositionGrid::paintEvent(QPaintEvent*) {
    // Placeholders are drawn here, dimmed, so that they are no buttons at all.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(0.25);
    for (int i = 0; i < 9; ++i) {
        if (cells_[std::size_t(i)] == nullptr) {
            paintCell(painter, QRectF(slotRect(i).toRect()), false, palette().color(QPalette::Highlight));
        }
    }
}

}  // namespace tavrin
