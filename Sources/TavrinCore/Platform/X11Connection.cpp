#include "TavrinCore/Platform/X11Connection.h"

#include <xcb/randr.h>

#include <cstring>

namespace tavrin {

std::unique_ptr<X11Connection> X11Connection::open(const char* displayName) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(displayName, &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        throw X11Error("no X display answers");
    }
    return std::unique_ptr<X11Connection>(new X11Connection(connection, screenNumber));
}

X11Connection::X11Connection(xcb_connection_t* connection, int screenNumber) : connection_(connection) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int n = 0; screens.rem != 0; ++n, xcb_screen_next(&screens)) {
        if (n == screenNumber) {
            screen_ = screens.data;
            break;
        }
    }
    if (screen_ == nullptr) {
        xcb_disconnect(connection);
        throw X11Error("the X display has no screen " + std::to_string(screenNumber));
    }
}

X11Connection::~X11Connection() {
    xcb_disconnect(connection_);
}

xcb_atom_t X11Connection::atom(std::string_view name) const {
    auto reply = x11Reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

bool X11Connection::hasExtension(std::string_view name) const {
    auto reply = x11Reply(xcb_query_extension_reply(
        connection_, xcb_query_extension(connection_, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    return reply && reply->present != 0;
}

std::vector<X11Monitor> X11Connection::monitors() const {
    std::vector<X11Monitor> found;
    if (hasExtension("RANDR")) {
        auto reply = x11Reply(
            xcb_randr_get_monitors_reply(connection_, xcb_randr_get_monitors(connection_, root(), 1), nullptr));
        if (reply) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem != 0;
                 xcb_randr_monitor_info_next(&it)) {
                X11Monitor monitor;
                auto name = x11Reply(
                    xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, it.data->name), nullptr));
                if (name) {
                    monitor.name.assign(xcb_get_atom_name_name(name.get()),
                                        static_cast<std::size_t>(xcb_get_atom_name_name_length(name.get())));
                }
                monitor.primary = it.data->primary != 0;
                monitor.x = it.data->x;
                monitor.y = it.data->y;
                monitor.width = it.data->width;
                monitor.height = it.data->height;
                found.push_back(std::move(monitor));
            }
        }
    }
    if (found.empty()) {
        found.push_back({"screen", true, 0, 0, rootWidth(), rootHeight()});
    }
    return found;
}

std::vector<std::uint32_t> X11Connection::cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const {
    auto reply = x11Reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, property, type, 0, 1 << 16), nullptr));
    if (!reply || reply->format != 32) {
        return {};
    }
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<std::uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

X11TopLevel X11Connection::describe(xcb_window_t window) const {
    X11TopLevel top;
    top.id = window;
    if (const auto pid = cardinals(window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL); !pid.empty()) {
        top.pid = static_cast<std::int32_t>(pid.front());
    }
    auto classReply = x11Reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
    if (classReply) {
        // Two NUL-terminated strings: the instance, then the class.
        const auto* text = static_cast<const char*>(xcb_get_property_value(classReply.get()));
        const auto length = static_cast<std::size_t>(xcb_get_property_value_length(classReply.get()));
        const std::size_t instanceEnd = strnlen(text, length);
        if (instanceEnd + 1 < length) {
            top.appClass.assign(text + instanceEnd + 1, strnlen(text + instanceEnd + 1, length - instanceEnd - 1));
        }
    }
    const xcb_atom_t desktopType = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    for (std::uint32_t type : cardinals(window, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM)) {
        top.isDesktop = top.isDesktop || type == desktopType;
    }
    if (const auto placed = place(window)) {
        top.viewable = placed->viewable;
        top.x = placed->x;
        top.y = placed->y;
        top.width = placed->width;
        top.height = placed->height;
        top.frame = placed->frame;
        top.frameX = placed->frameX;
        top.frameY = placed->frameY;
        top.frameWidth = placed->frameWidth;
        top.frameHeight = placed->frameHeight;
    }
    return top;
}

std::optional<X11TopLevel> X11Connection::place(xcb_window_t window) const {
    const auto attributesCookie = xcb_get_window_attributes(connection_, window);
    const auto geometryCookie = xcb_get_geometry(connection_, window);
    const auto translateCookie = xcb_translate_coordinates(connection_, window, root(), 0, 0);
    auto attributes = x11Reply(xcb_get_window_attributes_reply(connection_, attributesCookie, nullptr));
    auto geometry = x11Reply(xcb_get_geometry_reply(connection_, geometryCookie, nullptr));
    auto translated = x11Reply(xcb_translate_coordinates_reply(connection_, translateCookie, nullptr));
    if (!attributes || !geometry || !translated) {
        return std::nullopt;
    }
    X11TopLevel top;
    top.id = window;
    top.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    top.x = translated->dst_x;
    top.y = translated->dst_y;
    top.width = geometry->width;
    top.height = geometry->height;
    // Up the tree to the child of the root.
    xcb_window_t frame = window;
    for (int depth = 0; depth < 16; ++depth) {
        auto tree = x11Reply(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, frame), nullptr));
        if (!tree || tree->parent == root() || tree->parent == XCB_WINDOW_NONE) {
            break;
        }
        frame = tree->parent;
    }
    top.frame = frame;
    if (frame == window) {
        top.frameX = top.x;
        top.frameY = top.y;
        top.frameWidth = top.width;
        top.frameHeight = top.height;
    } else if (auto frameGeometry =
                   x11Reply(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, frame), nullptr))) {
        top.frameX = frameGeometry->x;
        top.frameY = frameGeometry->y;
        top.frameWidth = frameGeometry->width + 2 * frameGeometry->border_width;
        top.frameHeight = frameGeometry->height + 2 * frameGeometry->border_width;
    }
    return top;
}

std::vector<X11TopLevel> X11Connection::topLevels() const {
    std::vector<X11TopLevel> found;
    for (std::uint32_t window : cardinals(root(), atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW)) {
        found.push_back(describe(window));
    }
    return found;
}

}  // namespace tavrin
