#include "TavrinCore/Motion/RangeIndex.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tavrin {

RangeIndex::RangeIndex(std::span<const Range> ranges, Ends ends) {
    auto holdsTime = [ends](const Range& range) {
        if (std::isnan(range.start) || std::isnan(range.end)) {
            return false;
        }
        return ends == Ends::closed ? range.start <= range.end : range.start < range.end;
    };
    for (const Range& range : ranges) {
        if (holdsTime(range)) {
            bounds_.push_back(range.start);
            bounds_.push_back(range.end);
        }
    }
    std::sort(bounds_.begin(), bounds_.end());
    bounds_.erase(std::unique(bounds_.begin(), bounds_.end()), bounds_.end());

    auto boundIndex = [this](double value) {
        return static_cast<std::size_t>(std::lower_bound(bounds_.begin(), bounds_.end(), value) - bounds_.begin());
    };
    std::vector<std::vector<std::size_t>> startingAt(bounds_.size());
    std::vector<std::vector<std::size_t>> endingAt(bounds_.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (holdsTime(ranges[i])) {
            startingAt[boundIndex(ranges[i].start)].push_back(i);
            endingAt[boundIndex(ranges[i].end)].push_back(i);
        }
    }

    atBound_.resize(bounds_.size(), none);
    afterBound_.resize(bounds_.size(), none);
    std::set<std::size_t> active;
    auto first = [&active] { return active.empty() ? none : *active.begin(); };
    for (std::size_t k = 0; k < bounds_.size(); ++k) {
        active.insert(startingAt[k].begin(), startingAt[k].end());
        if (ends == Ends::halfOpen) {
            for (std::size_t i : endingAt[k]) {
                active.erase(i);
            }
            atBound_[k] = first();
        } else {
            atBound_[k] = first();
            for (std::size_t i : endingAt[k]) {
                active.erase(i);
            }
        }
        afterBound_[k] = first();
    }
}

std::optional<std::size_t> RangeIndex::firstContaining(double t) const {
    const auto after = std::upper_bound(bounds_.begin(), bounds_.end(), t);
    if (std::isnan(t) || after == bounds_.begin()) {
        return std::nullopt;
    }
    const auto k = static_cast<std::size_t>(after - bounds_.begin()) - 1;
    const std::size_t answer = bounds_[k] == t ? atBound_[k] : afterBound_[k];
    if (answer == none) {
        return std::nullopt;
    }
    return answer;
}

}  // namespace tavrin
