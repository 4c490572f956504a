#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tavrin {

class X11Connection;

// The pointer shape on screen as XFixes reports it.
struct X11CursorImage {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    // The cursor's name when it was loaded from a theme ("left_ptr", "xterm"...); empty otherwise.
    std::string name;
    // Premultiplied ARGB, row by row.
    std::vector<std::uint32_t> pixels;
};

struct X11PointerEvent {
    enum class Kind { motion, press, release };
    Kind kind = Kind::motion;
    // 1 left, 2 middle, 3 right; 0 for motion.
    int button = 0;
    // Where the pointer is as the event is handled, in root pixels.
    int rootX = 0;
    int rootY = 0;
    // Left, middle or right button held while moving.
    bool dragging = false;
};

struct X11KeyEvent {
    bool press = false;
    // A press of a key that was already down.
    bool repeat = false;
    // What the key types with Shift and Caps Lock alone taken into account (Ctrl, Alt and Super ignored).
    std::string characters;
    bool capsLock = false;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool super = false;
};

// Receives the monitor's events on the monitor's own thread, in the order the server sent them.
class X11InputHandler {
public:
    virtual ~X11InputHandler() = default;
    virtual void pointerEvent(const X11PointerEvent& event) = 0;
    virtual void keyEvent(const X11KeyEvent& event) = 0;
    // The pointer's shape changed; also called once at the start.
    virtual void cursorChanged(std::shared_ptr<const X11CursorImage> cursor) = 0;
};

// Every pointer move, button press and release and, when asked, key press and release of the whole X display,
// from XInput2's raw events on a connection and thread of its own; events still reach their windows
// unchanged. Key text comes from xkbcommon with the keyboard's current layout; modifier keys alone deliver
// nothing.
class X11InputMonitor {
public:
    explicit X11InputMonitor(X11InputHandler& handler);
    ~X11InputMonitor();
    X11InputMonitor(const X11InputMonitor&) = delete;
    X11InputMonitor& operator=(const X11InputMonitor&) = delete;

    // Connects, selects the events and starts the thread; returns once events are selected. Throws X11Error when
    // the display does not answer or lacks XInput 2.2 or XFixes. Keys are observed only when asked for and the
    // keyboard could be read; `keysObserved()` tells.
    void start(const std::string& displayName, bool keys);
    bool keysObserved() const { return keys_; }
    // Ends the thread. Safe to call twice or without a start.
    void stop();

private:
    struct Keyboard;

    void run();
    void handle(const void* event);
    bool setUpKeyboard();
    std::shared_ptr<const X11CursorImage> readCursor();

    X11InputHandler& handler_;
    std::unique_ptr<X11Connection> connection_;
    std::unique_ptr<Keyboard> keyboard_;
    std::uint8_t inputOpcode_ = 0;
    std::uint8_t fixesFirstEvent_ = 0;
    std::uint8_t xkbFirstEvent_ = 0;
    bool keys_ = false;
    int wakeFd_ = -1;
    std::thread thread_;
};

}  // namespace tavrin
