#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Picker/AreaPickerGeometry.h"
#include "TavrinCore/Picker/TargetPickerModel.h"

namespace tavrin {

class TargetPicker;

// The area picker on one screen: drag out a rectangle, move it by its inside, resize it by eight handles. The
// screen outside the area is dimmed; the owner's controls sit beside it, or, for a picker that commits at once,
// the area's size.
class AreaPickerView : public QWidget {
    Q_OBJECT

public:
    AreaPickerView(TargetPicker& picker, Rect screenFrame, std::uint32_t displayID, QWidget* parent = nullptr);

    bool isAdjustable() const;
    std::optional<Rect> localArea() const;
    QWidget* controls() const { return controls_; }
    AreaPickerGeometry::Cursor cursorShown() const { return cursor_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();
    void changed(QPointF current);
    void setCursorShape(AreaPickerGeometry::Cursor cursor);

    TargetPicker& picker_;
    Rect screenFrame_;
    std::uint32_t displayID_;
    std::optional<QPointF> pressAt_;
    std::optional<AreaPickerGeometry::Drag> drag_;
    QPointer<QWidget> controls_;
    std::optional<PickerChoice> controlsChoice_;
    AreaPickerGeometry::Cursor cursor_ = AreaPickerGeometry::Cursor::crosshair;
};

}  // namespace tavrin
