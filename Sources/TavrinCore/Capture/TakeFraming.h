#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/Rect01.h"
#include "TavrinCore/Model/ZoomRange.h"

namespace tavrin {

// Frames a tutorial take: a crop of the recording around the windows its steps acted in, and manual zooms that
// move onto each window and each step's target at the right moments. Rectangles are in recording points (from
// the recorded display's top-left corner, y down); times in ms of the take.
struct TakeFraming {
    static constexpr double margin = 24;
    static constexpr double sameWindowTolerance = 8;
    static constexpr double zoomBelowFill = 0.9;
    static constexpr double maxZoom = 4;
    static constexpr double minZoom = 1.1;
    static constexpr double minCropSide = 200;
    static constexpr double targetPadding = 60;
    static constexpr double maxTargetZoom = 2;
    static constexpr double targetTailMs = 1500;
    static constexpr double minWindowPieceMs = 500;
    // A target joins the group before it when its step starts at most this long after the group ends.
    static constexpr double targetJoinMs = 2500;
    // A target zoom starts this long before its step and lasts at least `minTargetZoomMs`.
    static constexpr double targetLeadMs = 300;
    static constexpr double minTargetZoomMs = 100;
    static constexpr double cropAspect = 16.0 / 9.0;
    static constexpr double maxKeyboardTargetShare = 0.6;
    static constexpr std::string_view noFramesNote =
        "The take is saved, but Tavrin couldn't frame it (no window positions were noted); add a crop or zooms with "
        "tavrin_edit_project if needed.";

    struct StepTime {
        double startMs = 0;
        double endMs = 0;
    };
    // The focused element of the taught application, with its accessibility role.
    struct FocusedElement {
        std::string role;
        Rect frame;
        bool operator==(const FocusedElement&) const = default;
    };
    // What a step did, as far as the keyboard target cares.
    enum class StepKind { type, key, other };
    struct Plan {
        Rect01 crop;
        std::vector<ZoomRange> zooms;  // ascending by start
    };

    // The accessibility roles that take typed text.
    static const std::set<std::string, std::less<>>& textEntryRoles();

    // A window's rectangle (global points) on the display, from the display's top-left corner; nothing off it.
    static std::optional<Rect> recordingFrame(const Rect& window, const Rect& displayBounds);
    // The note for a step whose non-empty window lies wholly off the recorded display.
    static std::optional<std::string> offDisplayNote(int stepNumber, const Rect& window, const Rect& displayBounds);
    // The element a keyboard step acted on: what was typed into, or the text field a key moved the focus to.
    static std::optional<Rect> keyboardTarget(StepKind step, const std::optional<FocusedElement>& before,
                                              const std::optional<FocusedElement>& after,
                                              const std::optional<Rect>& window);

    static Plan plan(const std::map<std::string, StepTime>& stepTimes, const std::map<std::string, Rect>& stepFrames,
                     const std::vector<std::string>& order, Size recordingSize, double durationMs,
                     const std::optional<std::vector<Rect>>& windows, const std::map<std::string, Rect>& stepTargets);

    // The rectangle with each side at least `minCropSide` and at most the bounds', about its centre, inside them.
    static Rect fitted(const Rect& rect, const Rect& bounds);
    // A 16:9 crop around the rectangle with its margin, fitted in the bounds.
    static Rect cropRect(const Rect& rect, const Rect& bounds);
};

}  // namespace tavrin
