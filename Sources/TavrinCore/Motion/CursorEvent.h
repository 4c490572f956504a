#pragma once

#include <string>

namespace tavrin {

// One pointer event on the recording's time axis.
struct CursorEvent {
    double t = 0;  // ms of recording time
    double x = 0;  // position in the coordinate space of the mouse logs
    double y = 0;
    std::string type;               // as logged: "mouseMoved", "mouseDragged", "mouseDown", "mouseUp", …
    std::string cursorId = "arrow";  // the cursor image in effect as logged

    bool operator==(const CursorEvent&) const = default;
};

}  // namespace tavrin
