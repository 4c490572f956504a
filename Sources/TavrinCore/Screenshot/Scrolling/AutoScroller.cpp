#include "TavrinCore/Screenshot/Scrolling/AutoScroller.h"

#include <cmath>
#include <cstdlib>

#include <xcb/xtest.h>

#include "TavrinCore/Platform/X11Connection.h"
#include "TavrinCore/Screenshot/Scrolling/ScrollTracker.h"

namespace tavrin {

int AutoScroller::step(double selectionLength, ScrollAxis axis) {
    const int length = static_cast<int>(selectionLength);
    const QSize size = axis == ScrollAxis::vertical ? QSize(1, length) : QSize(length, 1);
    const QRect compared = ScrollTracker::comparedRect(size, axis);
    const int along = axis == ScrollAxis::vertical ? compared.height() : compared.width();
    return std::max(1, static_cast<int>(along * stepShare));
}

int AutoScroller::button(ScrollAxis axis, int amount) {
    if (amount == 0) {
        return 0;
    }
    if (axis == ScrollAxis::vertical) {
        return amount > 0 ? 5 : 4;
    }
    return amount > 0 ? 7 : 6;
}

void AutoScroller::scroll(X11Connection& connection, ScrollAxis axis, int amount) {
    const int wheel = button(axis, amount);
    if (wheel == 0 || !connection.hasExtension("XTEST")) {
        return;
    }
    xcb_connection_t* c = connection.get();
    const auto detail = static_cast<std::uint8_t>(wheel);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // A round trip: the click has reached the server when this returns.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace tavrin
