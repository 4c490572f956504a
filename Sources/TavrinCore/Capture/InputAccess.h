#pragma once

#include <vector>

#include "TavrinCore/Capture/Permissions.h"

namespace tavrin {

// Whether an optional input of a take (the microphone or the camera) is chosen and allowed.
enum class InputAccess { off, ready, needsAccess, denied };

inline InputAccess inputAccess(bool selected, PermissionStatus status) {
    if (!selected) {
        return InputAccess::off;
    }
    switch (status) {
        case PermissionStatus::authorized:
            return InputAccess::ready;
        case PermissionStatus::notDetermined:
            return InputAccess::needsAccess;
        case PermissionStatus::denied:
        case PermissionStatus::restricted:
            return InputAccess::denied;
    }
    return InputAccess::denied;
}

// The permissions still to ask for before a take: the microphone's, then the camera's.
inline std::vector<PermissionKind> permissionsToAsk(InputAccess microphone, InputAccess camera) {
    std::vector<PermissionKind> kinds;
    if (microphone == InputAccess::needsAccess) {
        kinds.push_back(PermissionKind::microphone);
    }
    if (camera == InputAccess::needsAccess) {
        kinds.push_back(PermissionKind::camera);
    }
    return kinds;
}

}  // namespace tavrin
