#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/SourceRangeItem.h"

namespace tavrin {

// The ranges of a track's items in list order and stably sorted by start, for the neighbour lookups of the
// track rules. Built once per list (O(n log n)); each lookup then searches without allocating. Answers are
// positions in the item list.
class TrackIndex {
public:
    TrackIndex() = default;
    template <TrackRangeItem Item>
    explicit TrackIndex(const std::vector<Item>& items) {
        starts_.reserve(items.size());
        ends_.reserve(items.size());
        for (const Item& item : items) {
            starts_.push_back(item.sourceStartMs);
            ends_.push_back(item.sourceEndMs);
        }
        build();
    }

    std::size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    double start(std::size_t position) const { return starts_[position]; }
    double end(std::size_t position) const { return ends_[position]; }
    // Position in the list of the item at a rank of the sorted order, and back.
    std::size_t positionAtRank(std::size_t rank) const { return order_[rank]; }
    std::size_t rankOf(std::size_t position) const { return ranks_[position]; }

    // Some item holds the time strictly inside (start < t < end).
    bool anyContains(double timeMs) const;
    // The last item, in sorted order, that ends at or before the time.
    std::optional<std::size_t> previous(double timeMs) const;
    // The first item, in sorted order, that starts at or after the time.
    std::optional<std::size_t> next(double timeMs) const;

private:
    void build();
    std::size_t ranksBefore(double timeMs) const;

    std::vector<double> starts_;
    std::vector<double> ends_;
    std::vector<std::size_t> order_;
    std::vector<std::size_t> ranks_;
    std::vector<double> sortedStarts_;
    // The largest end among the sorted items up to each rank.
    std::vector<double> runningMaxEnd_;
    // No item ends before it starts and no time is NaN, so no item starting after a time ends before it.
    bool wellFormed_ = true;
};

// The position of the first item, in list order, with the id.
template <TrackRangeItem Item>
std::optional<std::size_t> positionOfID(const std::vector<Item>& items, std::string_view id) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].id == id) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace tavrin
