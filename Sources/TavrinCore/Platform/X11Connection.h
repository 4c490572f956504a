#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

class X11Error : public TavrinError {
public:
    using TavrinError::TavrinError;
};

// A free()-owned xcb reply.
template <typename Reply>
using X11Reply = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
X11Reply<Reply> x11Reply(Reply* reply) {
    return X11Reply<Reply>(reply, &std::free);
}

// A monitor as RandR reports it, in root-window pixels.
struct X11Monitor {
    std::string name;
    bool primary = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A top-level window as the window manager lists it (EWMH).
struct X11TopLevel {
    xcb_window_t id = 0;
    // _NET_WM_PID; absent when the client does not say.
    std::optional<std::int32_t> pid;
    // The class part of WM_CLASS, the application's name for itself.
    std::string appClass;
    // Outer frame in root coordinates (the client area; decorations are the window manager's own windows).
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool viewable = false;
    // The window manager's frame around it (the child of the root that holds it; the window itself when it has
    // none), in root coordinates.
    xcb_window_t frame = 0;
    int frameX = 0;
    int frameY = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    // _NET_WM_WINDOW_TYPE_DESKTOP: the desktop's icons and background.
    bool isDesktop = false;
};

// One connection to the X server with the lookups every capture needs. Calls on one connection are serialised
// by xcb itself; the object may be used from any thread.
class X11Connection {
public:
    // Connects to the display named (or $DISPLAY). Throws X11Error when no server answers.
    static std::unique_ptr<X11Connection> open(const char* displayName = nullptr);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    xcb_screen_t* screen() const { return screen_; }
    xcb_window_t root() const { return screen_->root; }
    int rootWidth() const { return screen_->width_in_pixels; }
    int rootHeight() const { return screen_->height_in_pixels; }

    xcb_atom_t atom(std::string_view name) const;
    bool hasExtension(std::string_view name) const;
    // The monitors in RandR's order; the whole root window when RandR lists none.
    std::vector<X11Monitor> monitors() const;
    // _NET_CLIENT_LIST_STACKING, bottom to top; empty without a window manager that keeps it.
    std::vector<X11TopLevel> topLevels() const;
    X11TopLevel describe(xcb_window_t window) const;
    // Where a window is now, in root coordinates, with its frame; absent once it is gone.
    std::optional<X11TopLevel> place(xcb_window_t window) const;
    // Whether the connection broke (the server went away).
    bool hasFailed() const { return xcb_connection_has_error(connection_) != 0; }

private:
    X11Connection(xcb_connection_t* connection, int screenNumber);

    std::vector<std::uint32_t> cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const;

    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
};

}  // namespace tavrin
