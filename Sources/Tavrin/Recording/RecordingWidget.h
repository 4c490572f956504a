#pragma once

#include <QAbstractButton>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace tavrin {

class BarSymbolButton;
class FloatingPanel;
class MaterializingGlass;
class RecordingCoordinator;

// The red button of the recording widget: a stop square and the time recorded so far.
class StopPill : public QAbstractButton {
    Q_OBJECT

public:
    explicit StopPill(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A small turning arc: work under way.
class WorkingSpinner : public QWidget {
    Q_OBJECT

public:
    explicit WorkingSpinner(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer turn_;
    int angle_ = 0;
};

// What the recording widget shows while a take runs: stop with the time, pause or resume, restart and cancel;
// "Working…" with a spinner while the take is being saved.
class RecordingWidgetView : public QWidget {
    Q_OBJECT

public:
    explicit RecordingWidgetView(RecordingCoordinator& coordinator, QWidget* parent = nullptr);

    StopPill* stopPill() const { return stop_; }
    BarSymbolButton* pauseButton() const { return pause_; }
    BarSymbolButton* restartButton() const { return restart_; }
    BarSymbolButton* cancelButton() const { return cancel_; }
    QWidget* mainRow() const { return main_; }
    QWidget* workingRow() const { return working_; }

private:
    void refresh();

    RecordingCoordinator& coordinator_;
    QWidget* main_;
    QWidget* working_;
    StopPill* stop_;
    BarSymbolButton* pause_;
    BarSymbolButton* restart_;
    BarSymbolButton* cancel_;
    QTimer clock_;
};

namespace RecordingWidgetPanel {

// The widget's floating panel: level 26, movable by its background, its view in glass with a margin of 20.
std::unique_ptr<FloatingPanel> make(RecordingCoordinator& coordinator);
RecordingWidgetView* view(const FloatingPanel& panel);

}  // namespace RecordingWidgetPanel

}  // namespace tavrin
