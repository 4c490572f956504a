#pragma once

#include <QPainterPath>
#include <QWidget>

#include "TavrinCore/Controls/ToolWheelGeometry.h"

namespace tavrin {

class ToolFanState;

// The fan's two shapes about the centre of a rectangle: a petal, and the ring behind the petals (a full annulus
// for a full circle, otherwise the backdrop reaching a little past the outermost petals).
namespace ToolFanShapes {
QPainterPath petal(const ToolWheelGeometry::Petal& petal, const QRectF& in);
QPainterPath ring(double innerRadius, double outerRadius, const ToolWheelGeometry::Arc& arc, const QRectF& in);
}  // namespace ToolFanShapes

// Draws one tool fan from its state in the 560 × 560 panel: the glass ring and petals (grown out of the control
// or shrunk back toward it as the state says), each petal's highlight, edge strokes, symbol and caption, and the
// name tag beside the highlighted petal.
class ToolFanView : public QWidget {
    Q_OBJECT

public:
    explicit ToolFanView(ToolFanState& state, QWidget* parent = nullptr);

    ToolFanState& state() const { return state_; }
    // The name tag's rectangle while a petal is highlighted.
    QRectF nameTagRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ToolFanState& state_;
};

}  // namespace tavrin
