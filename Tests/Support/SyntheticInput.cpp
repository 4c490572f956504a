#include "Support/SyntheticInput.h"

#include <xcb/xtest.h>

#include <cstdlib>

#include "TavrinCore/Platform/X11Connection.h"

namespace tavrin::testing::SyntheticInput {

namespace {

void send(X11Connection& connection, std::uint8_t type, std::uint8_t detail, int x, int y) {
    xcb_connection_t* c = connection.get();
    xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, connection.root(), static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
    // A round trip: the server has acted on the event when this returns.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace

void moveTo(X11Connection& connection, int x, int y) {
    send(connection, XCB_MOTION_NOTIFY, 0, x, y);
}

void press(X11Connection& connection, int button) {
    send(connection, XCB_BUTTON_PRESS, static_cast<std::uint8_t>(button), 0, 0);
}

void release(X11Connection& connection, int button) {
    send(connection, XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(button), 0, 0);
}

void key(X11Connection& connection, std::uint8_t code, bool pressed) {
    send(connection, pressed ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, 0, 0);
}

}  // namespace tavrin::testing::SyntheticInput
