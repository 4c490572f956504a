#pragma once

#include <xcb/xcb.h>

namespace tavrin {
class X11Connection;
}

namespace tavrin::testing {

// The X server's own pointer moved and pressed through XTest, as a person's mouse would.
namespace SyntheticPointer {

void moveTo(X11Connection& connection, int x, int y);
void press(X11Connection& connection, int button = 1);
void release(X11Connection& connection, int button = 1);

}  // namespace SyntheticPointer

}  // namespace tavrin::testing
