#include "Tavrin/Recording/WindowResizer.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <chrono>
#include <thread>

#include "Tavrin/Capture/CaptureSources.h"
#include "TavrinCore/Platform/X11Connection.h"
#include "TavrinCore/Recording/WindowResizeRules.h"

namespace tavrin::WindowResizer {

namespace {

Rect frameOf(const X11TopLevel& top) { return Rect(top.frameX, top.frameY, top.frameWidth, top.frameHeight); }

// Asks the window manager to give the window's frame this rectangle (the client area shrinks by the decorations).
void moveResize(X11Connection& display, const X11TopLevel& top, const Rect& frame) {
    constexpr std::uint32_t northWestGravity = 1;
    constexpr std::uint32_t allFields = 0xF << 8;
    constexpr std::uint32_t fromPager = 2 << 12;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = top.id;
    message.type = display.atom("_NET_MOVERESIZE_WINDOW");
    message.data.data32[0] = northWestGravity | allFields | fromPager;
    message.data.data32[1] = static_cast<std::uint32_t>(static_cast<std::int32_t>(frame.minX()));
    message.data.data32[2] = static_cast<std::uint32_t>(static_cast<std::int32_t>(frame.minY()));
    message.data.data32[3] = static_cast<std::uint32_t>(std::max(1.0, frame.width() - (top.frameWidth - top.width)));
    message.data.data32[4] =
        static_cast<std::uint32_t>(std::max(1.0, frame.height() - (top.frameHeight - top.height)));
    xcb_send_event(display.get(), 0, display.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(display.get());
}

// The window's frame once the window manager has applied a request: as soon as it is the one asked for, else
// what it is after a short wait.
std::optional<X11TopLevel> settled(X11Connection& display, xcb_window_t window, const Rect& asked) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    std::optional<X11TopLevel> now = display.place(window);
    while (now && !(frameOf(*now) == asked) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        now = display.place(window);
    }
    return now;
}

}  // namespace

Rect visibleBounds(const Rect& frame) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<Rect> frames;
    for (QScreen* screen : screens) {
        const QRect geometry = screen->geometry();
        frames.push_back(Rect(geometry.x(), geometry.y(), geometry.width(), geometry.height()));
    }
    const std::optional<std::size_t> best = WindowResizeRules::screenHolding(frame, frames);
    if (!best) {
        return frame;
    }
    const QRect visible = screens[static_cast<qsizetype>(*best)]->availableGeometry();
    return Rect(visible.x(), visible.y(), visible.width(), visible.height());
}

std::optional<Rect> resize(const CapturableWindow& window, Size size, const Rect& bounds) {
    X11Connection* display = applicationDisplay();
    if (!display) {
        return std::nullopt;
    }
    const std::optional<X11TopLevel> before = display->place(window.id);
    if (!before) {
        return std::nullopt;
    }
    const Rect target = WindowResizeRules::target(window.frame, size, bounds);
    moveResize(*display, *before, target);
    const std::optional<X11TopLevel> answered = settled(*display, window.id, target);
    if (!answered) {
        return std::nullopt;
    }
    const WindowResizeRules::Outcome outcome =
        WindowResizeRules::outcome(window.frame, target, frameOf(*answered), bounds);
    if (outcome.kind == WindowResizeRules::Outcome::Kind::done) {
        return outcome.frame;
    }
    moveResize(*display, *answered, outcome.frame);
    const std::optional<X11TopLevel> moved = settled(*display, window.id, outcome.frame);
    if (outcome.kind == WindowResizeRules::Outcome::Kind::restore) {
        return outcome.frame;
    }
    return moved ? frameOf(*moved) : frameOf(*answered);
}

}  // namespace tavrin::WindowResizer
