#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "Tavrin/DesignSystem/KitDelay.h"
#include "Tavrin/DesignSystem/ToolFan/ToolFanItem.h"
#include "Tavrin/DesignSystem/ToolFan/ToolFanState.h"

namespace tavrin {

class ToolFanView;

// One tool fan: a transparent 560 × 560 panel around a control whose petals fan out over an arc. Resting on the
// control for 0.15 s opens it; the pointer is polled 60 times a second to highlight the petal under it; pressing
// and releasing on a petal picks it. Escape, a click elsewhere, the control's window hiding or 0.12 s outside the
// fan's region close it. The panel lets clicks through everywhere but on a petal.
class ToolFanController : public QObject {
    Q_OBJECT

public:
    ToolFanController();
    ~ToolFanController() override;

    ToolWheelGeometry::Arc arc = ToolWheelGeometry::Arc::top();
    std::function<std::vector<ToolFanItem>()> items = [] { return std::vector<ToolFanItem>{}; };

    void setAnchor(QWidget* anchor) { anchor_ = anchor; }
    QWidget* anchor() const { return anchor_; }

    void open();
    void close();
    void hoverChanged(bool hovering);

    bool isOpen() const { return isOpen_; }
    bool waitsForExit() const { return waitsForExit_; }
    bool isOpenPending() const { return pendingOpen_.isPending(); }
    bool isClosePending() const { return finishClose_.isPending(); }
    ToolFanState& state() { return state_; }
    QWidget* panel() const { return panel_.get(); }
    ToolFanView* view() const { return view_; }
    // Whether the panel currently lets clicks through.
    bool ignoresMouse() const { return ignoresMouse_; }

    // One tracking step: highlight, click-through and the keep-open test (the timer runs it at 60 Hz).
    void track();
    // Where the pointer is, in global coordinates; tests put their own pointer here.
    std::function<QPoint()> pointer;
    // The petal under a global point, or none.
    std::optional<int> petalIndexAtScreen(QPoint global) const;
    void pick(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* preparedPanel();
    void startTracking();
    void stopTracking();
    void setIgnoresMouse(bool ignores);
    QRect controlRect() const;
    bool inControlMargin(QPoint global) const;
    void finishClosing();

    QPointer<QWidget> anchor_;
    std::unique_ptr<QWidget> panel_;
    ToolFanView* view_ = nullptr;
    ToolFanState state_;
    KitDelay finishClose_;
    KitDelay pendingOpen_;
    KitDelay revealLabels_;
    KitDelay revealBorders_;
    QTimer tracking_;
    bool monitoring_ = false;
    ToolFanRules::OutsideClock outside_;
    bool waitsForExit_ = false;
    bool isOpen_ = false;
    bool ignoresMouse_ = true;
    int revealGeneration_ = 0;
};

// Attaches a fan to a control: the control becomes its anchor, hovering it drives the fan, and the fan closes
// when the control hides. The control keeps its own click.
void toolFan(QWidget* control, ToolFanController& controller, const ToolWheelGeometry::Arc& arc,
             std::function<std::vector<ToolFanItem>()> items);

}  // namespace tavrin
