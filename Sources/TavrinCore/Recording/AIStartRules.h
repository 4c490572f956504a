#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/AI/AIRecordTarget.h"
#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The checks of a take an AI client asks for, before anything starts.
namespace AIStartRules {

inline constexpr const char* areaOffScreen = "That area isn't on any display.";
inline constexpr const char* noApps = "No apps were given to record.";

// A screen: its display id and its frame in global display space.
struct Screen {
    std::uint32_t displayID = 0;
    Rect frame;
};

// The refusal of a start, in order: busy, no screen permission, a window that is not listed, an area under
// 150 × 150 points, a display no screen has, an area that meets no screen, an applications take without
// applications. None when the start may go on.
std::optional<std::string> refusal(const AIRecordTarget& target, bool isBusy, bool screenAllowed,
                                   const std::vector<std::uint32_t>& windowIDs, const std::vector<Screen>& screens,
                                   const std::vector<std::string>& appBundleIDs);

// The countdown an AI client asks for: 0 ... 10 seconds.
int countdown(std::int64_t seconds);
// The shortest countdown of an AI client's take: the person always sees that a take is about to begin.
constexpr int minimumCountdown = 3;

// The first screen, in the system's order, whose frame meets the area.
std::optional<Screen> screenOf(const Rect& area, const std::vector<Screen>& screens);

}  // namespace AIStartRules

}  // namespace tavrin
