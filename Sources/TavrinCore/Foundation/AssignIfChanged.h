#pragma once

#include <utility>

namespace tavrin {

// Stores the value when it differs from the member's; true when it did, so that the owner tells its observers
// only of real changes.
template <typename T>
bool assignIfChanged(T& member, T value) {
    if (member == value) {
        return false;
    }
    member = std::move(value);
    return true;
}

}  // namespace tavrin
