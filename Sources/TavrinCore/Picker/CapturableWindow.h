#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// One window on screen that can be recorded or captured. Its identity is `id`; equality compares every field,
// so two values of one window taken before and after it moved are unequal.
struct CapturableWindow {
    std::uint32_t id = 0;
    std::int32_t pid = 0;
    std::string appName;
    std::string title;
    // Global display coordinates (top-left origin of the primary screen, y down), points.
    Rect frame;

    bool operator==(const CapturableWindow&) const = default;

    // What the window list says of one top-level window; entries given front-most first.
    struct Listing {
        std::uint32_t id = 0;
        std::optional<std::int32_t> pid;
        std::string appName;
        std::string title;
        Rect frame;
        // Shown now (mapped and viewable).
        bool onScreen = true;
        // A normal application window: not the desktop, a dock, a menu or a panel above the normal level.
        bool normalLayer = true;
        // The window's opacity when it declares one (0...1).
        std::optional<double> alpha;
    };

    // The listed windows that can be recorded, in the order given: on screen, on the normal layer, owned by a
    // process other than ownPID (-1 keeps every process), at least 40 × 40 points, and not fully transparent.
    static std::vector<CapturableWindow> filter(const std::vector<Listing>& frontToBack, std::int32_t ownPID);
};

}  // namespace tavrin
