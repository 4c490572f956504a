#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/ShortID.h"
#include "TavrinCore/Foundation/SourceRangeItem.h"
#include "TavrinCore/Model/TrackIndex.h"

namespace tavrin {

// Splitting any range item in place, at a source time, leaving at least `minMs` on each side.
namespace RangeEditing {

template <SourceRangeItem Item>
struct Split {
    std::vector<Item> items;
    std::string newID;
};

template <SourceRangeItem Item>
bool canSplit(const std::vector<Item>& items, std::string_view id, double atSourceMs, double minMs) {
    const auto position = positionOfID(items, id);
    if (!position) {
        return false;
    }
    const Item& item = items[*position];
    return atSourceMs - item.sourceStartMs >= minMs && item.sourceEndMs - atSourceMs >= minMs;
}

// The item ends at the time and keeps its id; a copy with a new id starts there, right after it in the list
// (nothing is sorted).
template <SourceRangeItem Item>
std::optional<Split<Item>> split(const std::vector<Item>& items, std::string_view id, double atSourceMs,
                                 double minMs) {
    if (!canSplit(items, id, atSourceMs, minMs)) {
        return std::nullopt;
    }
    const std::size_t position = *positionOfID(items, id);
    std::vector<Item> result = items;
    Item second = result[position];
    second.id = ShortID::make();
    second.sourceStartMs = atSourceMs;
    result[position].sourceEndMs = atSourceMs;
    std::string newID = second.id;
    result.insert(result.begin() + static_cast<std::ptrdiff_t>(position) + 1, std::move(second));
    return Split<Item>{std::move(result), std::move(newID)};
}

}  // namespace RangeEditing

}  // namespace tavrin
