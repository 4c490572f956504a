#pragma once

#include <xcb/xcb.h>

#include <cstdint>

namespace tavrin {
class X11Connection;
}

namespace tavrin::testing {

// The X server's own pointer and keyboard moved and pressed through XTest, as a person's would. Each call returns
// once the server has acted on it.
namespace SyntheticInput {

void moveTo(X11Connection& connection, int x, int y);
void press(X11Connection& connection, int button = 1);
void release(X11Connection& connection, int button = 1);
// A key by its key code, pressed or released.
void key(X11Connection& connection, std::uint8_t code, bool pressed);

}  // namespace SyntheticInput

}  // namespace tavrin::testing
