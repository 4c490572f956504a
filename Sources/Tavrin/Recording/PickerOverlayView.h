#pragma once

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Picker/TargetPickerModel.h"

namespace tavrin {

class TargetPicker;
class AreaPickerView;

// What one screen's overlay shows while a picker is up: the display under the pointer or selected, the hovered
// and selected windows with their labels and the owner's controls, or the area picker; over them the crosshair.
// It works in its screen's local coordinates (global minus the screen frame's origin).
class PickerOverlayView : public QWidget {
    Q_OBJECT

public:
    PickerOverlayView(TargetPicker& picker, Rect screenFrame, std::uint32_t displayID, QString screenName, int fps,
                      QWidget* parent = nullptr);

    std::uint32_t displayID() const { return displayID_; }
    const Rect& screenFrame() const { return screenFrame_; }
    AreaPickerView* areaPicker() const { return area_; }
    // The controls shown now (display or window choice), if any.
    QWidget* controls() const { return controls_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void track(QPointF local);
    void placeControls(const std::optional<PickerChoice>& choice, QPointF topCenter);
    void paintDisplay(QPainter& painter);
    void paintWindows(QPainter& painter);
    void paintWindowLabels(QPainter& painter, const CapturableWindow& window, const QRectF& visible);
    void paintCrosshair(QPainter& painter);
    const QImage& iconOf(std::uint32_t windowID);

    TargetPicker& picker_;
    Rect screenFrame_;
    std::uint32_t displayID_;
    QString name_;
    int fps_;
    AreaPickerView* area_ = nullptr;
    QPointer<QWidget> controls_;
    std::optional<PickerChoice> controlsChoice_;
    QHash<std::uint32_t, QImage> icons_;
};

}  // namespace tavrin
