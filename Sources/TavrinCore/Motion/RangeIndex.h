#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace tavrin {

// Which range of a fixed list, the first in list order, holds a time: answered by one binary search instead of
// a scan of the list, so motion lanes can ask it for every frame of a long take. Ranges that hold no time
// (an end before the start, a bound that is not a number) never answer.
class RangeIndex {
public:
    enum class Ends { closed, halfOpen };  // start ≤ t ≤ end, or start ≤ t < end

    struct Range {
        double start = 0;
        double end = 0;
    };

    RangeIndex() = default;
    RangeIndex(std::span<const Range> ranges, Ends ends);

    std::optional<std::size_t> firstContaining(double t) const;

private:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    // The distinct range bounds in ascending order; the answer exactly at each bound, and between it and the
    // next bound.
    std::vector<double> bounds_;
    std::vector<std::size_t> atBound_;
    std::vector<std::size_t> afterBound_;
};

}  // namespace tavrin
