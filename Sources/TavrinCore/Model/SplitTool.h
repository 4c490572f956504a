#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/SourceRangeItem.h"

namespace tavrin {

// The timeline's split tool: where a cut lands, the curves of its animations (times in seconds since the event
// that started them) and the item a cut would split.
namespace SplitTool {

inline constexpr double playheadSnapMs = 100;
inline constexpr double openDuration = 0.6;
inline constexpr double cueStaggerSpan = 0.15;
inline constexpr double cueDuration = 0.37;

// A cut snaps to the playhead when the pointer is closer to it than playheadSnapMs.
double cutOutputMs(double pointerMs, double playheadMs);
// The damped swing of the two sides of a fresh cut.
double openOffset(double t);
// A triangle flash peaking at 0.6 at t = 0.1.
double flashOpacity(double t);
// The dip of a cue at `position` (0...1 along the track); cues further along start later.
double cueScale(double t, double position);

// The id of the first item holding the time, start included and end excluded.
template <SourceRangeItem Item>
std::optional<std::string> itemID(const std::vector<Item>& items, double atSourceMs) {
    for (const Item& item : items) {
        if (item.sourceStartMs <= atSourceMs && atSourceMs < item.sourceEndMs) {
            return item.id;
        }
    }
    return std::nullopt;
}

}  // namespace SplitTool

}  // namespace tavrin
