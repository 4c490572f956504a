#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "TavrinCore/AI/GuideShotRequest.h"
#include "TavrinCore/AI/ScreenSnapshot.h"
#include "TavrinCore/AI/TutorialScript.h"

namespace tavrin {

// What a guide shot marks and pixelates, found on the current read of the window from the agent's step, element
// numbers and rectangles; and followed to a later read once the screen is still.
namespace GuideShotTarget {

inline constexpr double movedTolerance = 2;
inline constexpr double followReach = 40;
inline constexpr std::string_view nothingNamed =
    "Nothing was named to mark (give step or element), so the shot has no arrow.";
inline constexpr std::string_view targetLost =
    "The target moved or disappeared while the screen settled, so the shot has no arrow. Take it again.";

struct Resolved {
    std::optional<Rect> target;
    std::optional<GuideMark> mark;
    std::vector<Rect> blur;
    std::vector<std::string> notes;
    std::optional<ScreenElement> targetElement;
    std::vector<std::optional<ScreenElement>> blurElements;  // position for position with blur
    bool operator==(const Resolved&) const = default;
};

struct Refused {
    std::string message;
    bool operator==(const Refused&) const = default;
};

std::variant<Resolved, Refused> resolve(const std::optional<TutorialAction>& action, std::optional<std::int64_t> elementRef,
                                        std::optional<GuideMark> mark, const std::vector<GuideBlur>& blur,
                                        const ScreenSnapshot& now, const std::optional<ScreenSnapshot>& seen);
// The element the agent numbered in its last read, found again on the current read.
std::variant<ScreenElement, Refused> locate(std::int64_t ref, const std::optional<ScreenSnapshot>& seen,
                                            const ScreenSnapshot& now, const std::string& what);
Resolved followed(const Resolved& resolved, const ScreenSnapshot& from, const ScreenSnapshot& later);
bool moved(const Resolved& first, const Resolved& second);
const Resolved& settled(const Resolved& before, const Resolved& after);
// The largest distance between corresponding edges.
double distance(const Rect& a, const Rect& b);

}  // namespace GuideShotTarget

}  // namespace tavrin
