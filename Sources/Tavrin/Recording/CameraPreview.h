#pragma once

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Tavrin/Capture/CaptureSources.h"
#include "TavrinCore/Platform/SerialQueue.h"

class QVariantAnimation;

namespace tavrin {

class DeviceFrameSource;
struct CaptureVideoFrame;

// The camera picture: a rounded view that fills with the picture mirrored like a mirror, showing "Starting
// camera…" (blinking) until the first frame, or a failure message.
class CameraPreviewView : public QWidget {
    Q_OBJECT

public:
    struct State {
        enum class Kind { starting, running, failed };
        Kind kind = Kind::starting;
        QString message;
        static State starting() { return {}; }
        static State running() { return {Kind::running, {}}; }
        static State failed(QString message) { return {Kind::failed, std::move(message)}; }
    };

    explicit CameraPreviewView(QWidget* parent = nullptr);

    void setState(const State& state);
    const State& state() const { return state_; }
    // A new picture (already mirrored).
    void setPicture(QImage picture);
    const QImage& picture() const { return picture_; }
    QLabel* label() const { return label_; }

    double cornerRadius = 36;
    std::function<QMenu*()> menuProvider;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    State state_;
    QImage picture_;
    QLabel* label_;
    double pictureOpacity_ = 0;
    QVariantAnimation* blink_;
    QVariantAnimation* appear_;
    double appearScale_ = 1;
};

// The floating window of the camera preview: never takes the focus, movable by a drag anywhere.
class CameraPreviewPanel : public QWidget {
    Q_OBJECT

public:
    CameraPreviewPanel();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<QPoint> dragOffset_;
};

// Shows the chosen camera in a small floating window while the recording bar is up: a 240-point rounded
// square or a 16:9 rectangle, mirrored, placed where the user last dragged it. It runs its own session of the
// camera, apart from the recording's.
class CameraPreviewController : public QObject {
    Q_OBJECT

public:
    CameraPreviewController();
    ~CameraPreviewController() override;

    // Shows, switches or (with no device) hides the preview.
    void show(const std::optional<CaptureDeviceInfo>& device, int maxHeight);
    void hide();

    bool isFullFrame() const;
    void setFullFrame(bool fullFrame);

    // Run after the user hides the preview from its menu.
    std::function<void()> onHide;
    // Whether screen captures may include the preview (applied at the next show).
    bool isCapturable = false;

    CameraPreviewPanel* panel() const { return panel_.get(); }
    CameraPreviewView* view() const { return view_; }
    const std::optional<std::string>& deviceID() const { return deviceID_; }
    // How many sessions were started (a device change starts one; the same device does not).
    int sessionsStarted() const { return sessionsStarted_; }
    std::unique_ptr<QMenu> contextMenu();

Q_SIGNALS:
    void pictureArrived();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rememberOrigin();
    void makePanel();
    void layout();
    void startSession(const CaptureDeviceInfo& device, int maxHeight);
    void stopSession();

    std::unique_ptr<CameraPreviewPanel> panel_;
    CameraPreviewView* view_ = nullptr;
    std::optional<std::string> deviceID_;
    // The running session's number; results of older sessions are dropped.
    int session_ = 0;
    int sessionsStarted_ = 0;
    std::shared_ptr<DeviceFrameSource> source_;
    SerialQueue queue_{"camera.preview"};
    std::unique_ptr<QMenu> menu_;
};

}  // namespace tavrin
