#pragma once

#include <optional>

namespace tavrin {

// Which element of a picker the pointer is over. A leave clears only the element it names, so moving straight
// from one element to the next never blanks the new one, whichever notification comes first.
template <class Value>
struct HoverTracker {
    std::optional<Value> hovered;

    void enter(const Value& value) { hovered = value; }
    void leave(const Value& value) {
        if (hovered && *hovered == value) {
            hovered.reset();
        }
    }
    bool isHovered(const Value& value) const { return hovered && *hovered == value; }
};

}  // namespace tavrin
