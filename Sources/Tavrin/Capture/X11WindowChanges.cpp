#include "Tavrin/Capture/X11WindowChanges.h"

#include <xcb/xcb.h>

#include <QSocketNotifier>

#include <algorithm>
#include <cstdlib>

#include "TavrinCore/Platform/X11Connection.h"

namespace tavrin {

namespace {

// Changes that arrive within this time of each other are told once.
constexpr int settleMs = 30;

}  // namespace

std::unique_ptr<X11WindowChanges> X11WindowChanges::open() {
    try {
        return std::unique_ptr<X11WindowChanges>(new X11WindowChanges(X11Connection::open()));
    } catch (const X11Error&) {
        return nullptr;
    }
}

X11WindowChanges::X11WindowChanges(std::unique_ptr<X11Connection> connection) : connection_(std::move(connection)) {
    xcb_connection_t* c = connection_->get();
    clientList_ = connection_->atom("_NET_CLIENT_LIST");
    stackingList_ = connection_->atom("_NET_CLIENT_LIST_STACKING");
    title_ = connection_->atom("_NET_WM_NAME");
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, connection_->root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    settle_.setSingleShot(true);
    settle_.setInterval(settleMs);
    connect(&settle_, &QTimer::timeout, this, &X11WindowChanges::changed);
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11WindowChanges::readEvents);
}

X11WindowChanges::~X11WindowChanges() = default;

void X11WindowChanges::watchTitles(const std::vector<std::uint32_t>& windowIDs) {
    xcb_connection_t* c = connection_->get();
    const std::uint32_t none = 0;
    const std::uint32_t properties = XCB_EVENT_MASK_PROPERTY_CHANGE;
    for (const std::uint32_t window : watched_) {
        if (std::find(windowIDs.begin(), windowIDs.end(), window) == windowIDs.end()) {
            xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &none);
        }
    }
    for (const std::uint32_t window : windowIDs) {
        xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &properties);
    }
    watched_ = windowIDs;
    xcb_flush(c);
}

void X11WindowChanges::readEvents() {
    xcb_connection_t* c = connection_->get();
    bool changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        switch (event->response_type & 0x7f) {
            case XCB_PROPERTY_NOTIFY: {
                const auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event);
                // On the root only the window manager's lists matter; on a watched window, its title.
                changed |= property->window == connection_->root()
                               ? property->atom == clientList_ || property->atom == stackingList_
                               : property->atom == title_ || property->atom == XCB_ATOM_WM_NAME;
                break;
            }
            case XCB_CONFIGURE_NOTIFY:
            case XCB_MAP_NOTIFY:
            case XCB_UNMAP_NOTIFY:
            case XCB_DESTROY_NOTIFY:
            case XCB_REPARENT_NOTIFY:
                changed = true;
                break;
            default:
                // Errors of windows that went away between a listing and watchTitles.
                break;
        }
        std::free(event);
    }
    if (changed && !settle_.isActive()) {
        settle_.start();
    }
}

}  // namespace tavrin
