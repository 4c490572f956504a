#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

#include "Tavrin/Recording/RecordingBarModel.h"

class QLabel;
class QScreen;

namespace tavrin {

class BarInputControl;
class BarSymbolButton;
class FloatingPanel;
class MaterializingGlass;
class ModeButton;
class ModeGroup;
class OptionsButton;
class ToolFanController;

// The countdown ring: a faint full circle, the shrinking arc of what is left (from the top), and the whole
// seconds left in its middle. Redrawn every frame while the countdown runs.
class CountdownRing : public QWidget {
    Q_OBJECT

public:
    explicit CountdownRing(CaptureCountdown& countdown, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CaptureCountdown& countdown_;
    QTimer frames_;
};

// "Get ready. Recording will start soon." and the "Record Now" button with the ring.
class CountdownContent : public QWidget {
    Q_OBJECT

public:
    explicit CountdownContent(RecordingBarModel& model, QWidget* parent = nullptr);
    QWidget* recordNowButton() const { return recordNow_; }

private:
    QWidget* recordNow_ = nullptr;
};

// The recording bar: close, the four mode buttons, the screenshot button with its fan, the camera and
// microphone controls, the prompter and recent-projects toggles and the options button; during the countdown
// the close button and the countdown row. Everything it shows comes from the model.
class RecordingBarView : public QWidget {
    Q_OBJECT

public:
    explicit RecordingBarView(RecordingBarModel& model, QWidget* parent = nullptr);
    ~RecordingBarView() override;

    RecordingBarModel& model() const { return model_; }
    BarSymbolButton* closeButton() const { return close_; }
    ModeButton* modeButton(RecordingBarModel::Mode mode) const;
    ModeGroup* modeGroup() const { return modes_; }
    ModeButton* screenshotButton() const { return screenshot_; }
    BarInputControl* cameraControl() const { return camera_; }
    BarInputControl* microphoneControl() const { return microphone_; }
    BarSymbolButton* prompterButton() const { return prompter_; }
    BarSymbolButton* recentProjectsButton() const { return recent_; }
    OptionsButton* optionsButton() const { return options_; }
    CountdownContent* countdownContent() const { return countdown_; }
    ToolFanController* screenshotFan();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void reportAnchors();

    RecordingBarModel& model_;
    BarSymbolButton* close_ = nullptr;
    QWidget* controls_ = nullptr;
    ModeGroup* modes_ = nullptr;
    ModeButton* display_ = nullptr;
    ModeButton* window_ = nullptr;
    ModeButton* area_ = nullptr;
    ModeButton* device_ = nullptr;
    ModeButton* screenshot_ = nullptr;
    BarInputControl* camera_ = nullptr;
    BarInputControl* microphone_ = nullptr;
    BarSymbolButton* prompter_ = nullptr;
    BarSymbolButton* recent_ = nullptr;
    OptionsButton* options_ = nullptr;
    CountdownContent* countdown_ = nullptr;
    std::unique_ptr<ToolFanController> fan_;
    int laidOutWidth_ = 0;
};

// The bar on its materialising glass, shown while the model's isBarRevealed is true.
class RecordingBarGlass : public QWidget {
    Q_OBJECT

public:
    explicit RecordingBarGlass(RecordingBarModel& model, QWidget* parent = nullptr);
    RecordingBarView* bar() const { return bar_; }
    MaterializingGlass* glass() const { return glass_; }

private:
    RecordingBarView* bar_;
    MaterializingGlass* glass_;
};

namespace RecordingBarPanel {

// The bar's floating panel: level 26, movable by its background, the bar's glass hosted with a margin of 20.
std::unique_ptr<FloatingPanel> make(RecordingBarModel& model);
// Sizes the panel to its content; keeps its centre and bottom edge once placed, else centres it on the screen
// with the glass's bottom 56 points above the screen's bottom edge.
void layout(FloatingPanel& panel, QScreen* screen, bool placed);

}  // namespace RecordingBarPanel

}  // namespace tavrin
