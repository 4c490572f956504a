#pragma once

#include <QRect>

#include <xcb/xcb.h>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// Qt's global coordinates run y downward; the kit's placement rules take screen rectangles with y upward. The
// two meet by mirroring at y = 0, which keeps every distance and turns "above" into "higher y".
Rect yUpRect(const QRect& r);
QRect yDownRect(const Rect& r);

// The X server the application talks to, or none on another platform (offscreen tests, Wayland).
xcb_connection_t* x11Connection();

}  // namespace tavrin
