#pragma once

#include <optional>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// Where the teleprompter's panel hangs from the top of a screen: under the camera notch or, without one, under the
// middle of the menu bar. Screen coordinates with the y axis up.
struct PrompterGeometry {
    static constexpr double dockSnapDistance = 60;
    static constexpr double shoulderRadius = 14;
    static constexpr double bottomRadius = 22;

    // The notch between the two usable strips beside it, when the screen has one.
    static std::optional<Rect> notchRect(const Rect& screenFrame, double safeAreaTop,
                                         const std::optional<Rect>& auxLeft, const std::optional<Rect>& auxRight);
    static double dockedTopInset(const std::optional<Rect>& notch);
    // The notch's height, or the menu bar's height but at least 24.
    static double entryPillHeight(const std::optional<Rect>& notch, const Rect& screenFrame, const Rect& visibleFrame);
    // Centred under the notch (or the screen), on the screen, hanging from its top edge, with room for the
    // shoulders at both sides.
    static Rect dockedFrame(const Rect& screenFrame, const Rect& visibleFrame, const std::optional<Rect>& notch,
                            Size size);
    // Whether a dragged card's top centre lies within dockSnapDistance of the docking point.
    static bool shouldDock(const Rect& card, const std::optional<Rect>& notch, const Rect& screenFrame);
};

}  // namespace tavrin
