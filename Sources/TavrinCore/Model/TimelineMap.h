#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "TavrinCore/Foundation/ClosedRange.h"
#include "TavrinCore/Model/Slice.h"

namespace tavrin {

// The map between source time (the recording's axis, on which clips are placed too) and output time (playback of
// the edited scene) made by a scene's slices in play order. Consecutive slices overlap by their crossfade; at a
// seam and inside an overlap the later slice plays. Built afresh whenever the slices change.
//
// Lookups binary-search when the slices allow it (output starts in order; source stretches in order and apart)
// and scan otherwise, with the same answers.
class TimelineMap {
public:
    // Divisor floor of conversions from output to source time.
    static constexpr double minTimeScale = 0.0001;

    TimelineMap() = default;
    explicit TimelineMap(std::vector<Slice> slices);

    const std::vector<Slice>& slices() const { return slices_; }
    const std::vector<double>& outputStarts() const { return outputStarts_; }
    double durationMs() const { return durationMs_; }

    // Output time to source time; times outside the scene clamp to its first and last source times. An empty
    // map gives the time back.
    double sourceTimeAtOutput(double outputMs) const;
    // The output time at which the first slice, in play order, that holds the source time (ends included)
    // plays it; none when no slice plays it.
    std::optional<double> outputTimeAtSource(double sourceMs) const;
    // That slice's index.
    std::optional<std::size_t> sliceIndexAtSource(double sourceMs) const;
    // The last slice whose output start is not after the time, else the first; none only for an empty map.
    std::optional<std::size_t> sliceIndexAtOutput(double outputMs) const;
    const Slice* sliceAtOutput(double outputMs) const;
    // The output overlap of slice `index` with the one before it; 0 for the first slice or an invalid index.
    double crossfadeAt(std::size_t index) const;
    // The source ranges an output range needs, one per slice it touches, in play order; a freeze frame's
    // range includes its frozen time.
    std::vector<ClosedRange> sourceRangesOfOutput(ClosedRange output) const;
    std::optional<ClosedRange> sourceHullOfOutput(ClosedRange output) const;
    // The source distance of moving `playbackMs` of output time on from the source time `from`.
    double sourceOffset(double from, double playbackMs) const;
    // Output time from source time a to b when both are played, else b - a.
    double playbackDurationMs(double a, double b) const;

    double outputLength(std::size_t index) const;
    double outputEnd(std::size_t index) const { return outputStarts_[index] + outputLength(index); }

private:
    static double crossfade(const std::vector<Slice>& slices, std::size_t index);

    std::vector<Slice> slices_;
    std::vector<double> outputStarts_;
    double durationMs_ = 0;
    bool outputStartsAscend_ = true;
    bool sourceStretchesAscend_ = true;
};

}  // namespace tavrin
