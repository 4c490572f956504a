#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Privacy/SensitiveItem.h"

namespace tavrin {

// One rectangle to cover at one moment, in the source's pixels, with the item it comes from.
struct CoverRect {
    Rect rect;
    SensitiveKind kind = SensitiveKind::custom;
    std::string itemID;

    bool operator==(const CoverRect&) const = default;
};

// The cover schedule of one source: built once from its items, then only read (safe from any thread).
class CoverPlan {
public:
    // A plan that never covers anything.
    CoverPlan() = default;
    // Dismissed items and items without keyframes are left out; text covers grow by expandPx on every side and
    // every cover stays inside (0, 0, sourceSize).
    CoverPlan(std::vector<SensitiveItem> items, double expandPx, const SensitiveItem::IDSet& dismissed,
              Size sourceSize, bool assertsOnEmptyKeyframes = false);

    // Sorted by startMs, each with its keyframes sorted by ms.
    const std::vector<SensitiveItem>& items() const { return items_; }
    // Entry i: the largest endMs among items 0...i.
    const std::vector<double>& maxEndBefore() const { return maxEndBefore_; }
    double expandPx() const { return expandPx_; }
    const Rect& bounds() const { return bounds_; }

    // The covers at a time on this source's clock, in item order, boxes of one line merged.
    std::vector<CoverRect> coversAtSourceMs(double ms) const;

    // The box of an item at a time, from keyframes sorted by ms. Absent without keyframes, and for a text item
    // between two keyframes whose sizes differ beyond sameSize.
    static std::optional<Rect> box(const std::vector<Keyframe>& keyframes, double ms, SensitiveKind kind);
    // Widths and heights each within 15% of the larger one.
    static bool sameSize(const Rect& a, const Rect& b);
    // Joins non-face covers on one line that overlap or lie less than half a line height apart.
    static std::vector<CoverRect> merged(std::vector<CoverRect> covers);

private:
    std::vector<SensitiveItem> items_;
    std::vector<double> maxEndBefore_;
    double expandPx_ = 0;
    Rect bounds_;
};

}  // namespace tavrin
