#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "Support/ChildProcess.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Platform/X11Connection.h"

namespace tavrin::testing {

// The test program's own desktop, started once on first use and shared by every test: Xvfb with a 3200 × 1080
// screen split by `xrandr --setmonitor` into the monitors "Main" (1920 × 1080 at the origin) and "Side" (1280 ×
// 1080 beside it), and openbox managing its windows. DISPLAY of this process names it from then on.
class X11Desktop {
public:
    static constexpr int screenWidth = 3200;
    static constexpr int screenHeight = 1080;
    static constexpr int mainWidth = 1920;

    // The desktop, or null after a failure to start it (which the first caller's test reports).
    static X11Desktop* shared();

    const std::string& display() const { return display_; }
    X11Connection& connection() { return *connection_; }
    // Two processes other than the test's, to own the windows of other applications.
    pid_t windowManagerPID() const { return windowManager_->pid(); }
    pid_t serverPID() const { return server_->pid(); }

private:
    X11Desktop() = default;
    void start();

    TemporaryDirectory logs_;
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> windowManager_;
    std::string display_;
    std::unique_ptr<X11Connection> connection_;
};

// A top-level window of the shared desktop that shows a frame index (as frameIndexOf reads it) in black and
// white cells over its whole client area, without decorations, at the position asked for. `pid` and
// `appClass` say which application it belongs to (_NET_WM_PID, WM_CLASS).
class IndexWindow {
public:
    IndexWindow(X11Desktop& desktop, int x, int y, int width, int height, const std::string& appClass,
                std::int32_t pid);
    ~IndexWindow();
    IndexWindow(const IndexWindow&) = delete;
    IndexWindow& operator=(const IndexWindow&) = delete;

    xcb_window_t id() const { return window_; }
    // Draws the index and waits until the server has drawn it.
    void show(int index);
    void raise();
    // Waits until the window manager lists the window, mapped where it was asked to be.
    bool waitPlaced(std::chrono::milliseconds deadline = std::chrono::seconds(5));

private:
    X11Connection& connection_;
    xcb_window_t window_ = 0;
    // The picture drawn before it is copied to the window.
    xcb_pixmap_t picture_ = 0;
    xcb_gcontext_t black_ = 0;
    xcb_gcontext_t white_ = 0;
    int x_;
    int y_;
    int width_;
    int height_;
};

}  // namespace tavrin::testing
