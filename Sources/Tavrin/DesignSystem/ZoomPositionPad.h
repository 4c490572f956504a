#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

#include "TavrinCore/Controls/ZoomPadGeometry.h"

class QPainter;

namespace tavrin {

// The dimming around the window a zoom or device shows: black at 0.5 everywhere but the rounded window.
namespace ZoomPadLightbox {
void paint(QPainter& painter, const QRectF& bounds, const QRectF& window, double cornerRadius);
}

// The pad's handle in a 44 × 44 frame: a white disc inset 6 with an accent ring 3 wide, and a soft shadow.
namespace ZoomPadHandle {
void paint(QPainter& painter, QPointF centre);
}

// A small picture of some content with a round handle on it: dragging the handle (relatively, from where it
// was) or the accessibility actions propose a point of the content in normalized coordinates. The owner clamps
// or snaps the proposal and sets the new target; the pad keeps no model of its own.
class ZoomPositionPad : public QWidget {
    Q_OBJECT

public:
    explicit ZoomPositionPad(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    void setContentSize(Size size);
    void setTarget(Point target);
    void setWindow(std::optional<Rect> window);
    void setPannable(bool pannable);
    void setMaxHeight(double height);
    void setAccessibilityTexts(const QString& label, const QString& value, const QString& hint);

    Point target() const { return target_; }
    bool isPannable() const { return pannable_; }
    std::optional<Point> panStart() const { return panStart_; }
    // The picture's rectangle in the pad.
    QRectF pictureRect() const;
    QPointF handleCentre() const;
    // Runs an accessibility action: "Move left", "Move right", "Move up", "Move down" or "Center".
    bool perform(const QString& action);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    // A proposed target and the snapping tolerance, both normalized.
    void panned(Point target, Size tolerance);
    void ended();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Rect shown() const;
    Rect fitted() const;
    void refreshCursor();

    QImage image_;
    Size contentSize_{16, 9};
    Point target_{0.5, 0.5};
    std::optional<Rect> window_;
    bool pannable_ = true;
    double maxHeight_ = 200;
    std::optional<Point> panStart_;
    std::optional<QPointF> pressAt_;
};

}  // namespace tavrin
