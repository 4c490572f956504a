#include "TavrinCore/Model/TrackIndex.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tavrin {

namespace {

// Ascending with NaN after every number, so that the sort stays a strict weak order.
bool startsBefore(double a, double b) {
    if (std::isnan(a)) {
        return false;
    }
    return std::isnan(b) || a < b;
}

}  // namespace

void TrackIndex::build() {
    const std::size_t count = starts_.size();
    order_.resize(count);
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    std::stable_sort(order_.begin(), order_.end(),
                     [this](std::size_t a, std::size_t b) { return startsBefore(starts_[a], starts_[b]); });
    ranks_.resize(count);
    sortedStarts_.resize(count);
    runningMaxEnd_.resize(count);
    double maxEnd = -INFINITY;
    for (std::size_t rank = 0; rank < count; ++rank) {
        const std::size_t position = order_[rank];
        ranks_[position] = rank;
        sortedStarts_[rank] = starts_[position];
        if (ends_[position] > maxEnd) {
            maxEnd = ends_[position];
        }
        runningMaxEnd_[rank] = maxEnd;
        if (!(starts_[position] <= ends_[position])) {
            wellFormed_ = false;  // inverted, or NaN
        }
    }
}

std::size_t TrackIndex::ranksBefore(double timeMs) const {
    return static_cast<std::size_t>(
        std::lower_bound(sortedStarts_.begin(), sortedStarts_.end(), timeMs, startsBefore) - sortedStarts_.begin());
}

bool TrackIndex::anyContains(double timeMs) const {
    if (!wellFormed_ || std::isnan(timeMs)) {
        for (std::size_t i = 0; i < starts_.size(); ++i) {
            if (starts_[i] < timeMs && timeMs < ends_[i]) {
                return true;
            }
        }
        return false;
    }
    const std::size_t before = ranksBefore(timeMs);
    return before > 0 && runningMaxEnd_[before - 1] > timeMs;
}

std::optional<std::size_t> TrackIndex::previous(double timeMs) const {
    // Well formed, nothing starting after the time can end before it: search back from the last item starting
    // at or before it. Items passed over are the ones still running at the time.
    std::size_t rank = sortedStarts_.size();
    if (wellFormed_ && !std::isnan(timeMs)) {
        rank = static_cast<std::size_t>(
            std::upper_bound(sortedStarts_.begin(), sortedStarts_.end(), timeMs, startsBefore) - sortedStarts_.begin());
    }
    while (rank-- > 0) {
        if (ends_[order_[rank]] <= timeMs) {
            return order_[rank];
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> TrackIndex::next(double timeMs) const {
    if (std::isnan(timeMs)) {
        return std::nullopt;
    }
    const std::size_t rank = ranksBefore(timeMs);
    // NaN starts sort last and never start at or after a time.
    if (rank == sortedStarts_.size() || std::isnan(sortedStarts_[rank])) {
        return std::nullopt;
    }
    return order_[rank];
}

}  // namespace tavrin
