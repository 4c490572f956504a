#include "TavrinCore/Model/TimelineMap.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

double lengthOf(const Slice& slice) { return (slice.sourceEndMs - slice.sourceStartMs) * slice.timeScale; }

double divisorOf(const Slice& slice) { return std::max(slice.timeScale, TimelineMap::minTimeScale); }

}  // namespace

double TimelineMap::crossfade(const std::vector<Slice>& slices, std::size_t index) {
    if (index == 0 || index >= slices.size()) {
        return 0;
    }
    const auto& fade = slices[index].crossfadeInMs;
    if (!fade || !(*fade > 0)) {
        return 0;
    }
    return std::min({*fade, lengthOf(slices[index - 1]) / 2, lengthOf(slices[index]) / 2});
}

TimelineMap::TimelineMap(std::vector<Slice> slices) : slices_(std::move(slices)) {
    outputStarts_.reserve(slices_.size());
    double position = 0;
    for (std::size_t i = 0; i < slices_.size(); ++i) {
        const Slice& slice = slices_[i];
        const double overlap = crossfade(slices_, i);
        const double start = position - overlap;
        if (!outputStarts_.empty() && !(outputStarts_.back() <= start)) {
            outputStartsAscend_ = false;
        }
        if (std::isnan(start)) {
            outputStartsAscend_ = false;
        }
        outputStarts_.push_back(start);
        position += lengthOf(slice) - overlap;

        if (!(slice.sourceStartMs <= slice.sourceEndMs) ||
            (i > 0 && !(slices_[i - 1].sourceEndMs <= slice.sourceStartMs))) {
            sourceStretchesAscend_ = false;
        }
    }
    durationMs_ = position;
}

double TimelineMap::outputLength(std::size_t index) const { return lengthOf(slices_[index]); }

std::optional<std::size_t> TimelineMap::sliceIndexAtOutput(double outputMs) const {
    if (slices_.empty()) {
        return std::nullopt;
    }
    if (outputStartsAscend_) {
        const auto after = std::upper_bound(outputStarts_.begin(), outputStarts_.end(), outputMs);
        return after == outputStarts_.begin() ? 0 : static_cast<std::size_t>(after - outputStarts_.begin()) - 1;
    }
    for (std::size_t i = outputStarts_.size(); i-- > 0;) {
        if (outputStarts_[i] <= outputMs) {
            return i;
        }
    }
    return 0;
}

const Slice* TimelineMap::sliceAtOutput(double outputMs) const {
    const auto index = sliceIndexAtOutput(outputMs);
    return index ? &slices_[*index] : nullptr;
}

double TimelineMap::crossfadeAt(std::size_t index) const { return crossfade(slices_, index); }

double TimelineMap::sourceTimeAtOutput(double outputMs) const {
    const auto index = sliceIndexAtOutput(outputMs);
    if (!index) {
        return outputMs;
    }
    const Slice& slice = slices_[*index];
    double offset = outputMs - outputStarts_[*index];
    if (offset <= 0) {
        offset = 0;
    }
    return slice.sourceStartMs + std::min(offset, lengthOf(slice)) / divisorOf(slice);
}

std::optional<std::size_t> TimelineMap::sliceIndexAtSource(double sourceMs) const {
    const auto holds = [sourceMs](const Slice& slice) {
        return slice.sourceStartMs <= sourceMs && sourceMs <= slice.sourceEndMs;
    };
    if (sourceStretchesAscend_) {
        // Stretches in play order and apart: the first one that ends at or after the time is the only candidate.
        const auto candidate = std::lower_bound(slices_.begin(), slices_.end(), sourceMs,
                                                [](const Slice& slice, double time) { return slice.sourceEndMs < time; });
        if (candidate != slices_.end() && holds(*candidate)) {
            return static_cast<std::size_t>(candidate - slices_.begin());
        }
        return std::nullopt;
    }
    const auto found = std::find_if(slices_.begin(), slices_.end(), holds);
    if (found == slices_.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - slices_.begin());
}

std::optional<double> TimelineMap::outputTimeAtSource(double sourceMs) const {
    const auto index = sliceIndexAtSource(sourceMs);
    if (!index) {
        return std::nullopt;
    }
    const Slice& slice = slices_[*index];
    return outputStarts_[*index] + (sourceMs - slice.sourceStartMs) * slice.timeScale;
}

std::vector<ClosedRange> TimelineMap::sourceRangesOfOutput(ClosedRange output) const {
    std::vector<ClosedRange> ranges;
    for (std::size_t i = 0; i < slices_.size(); ++i) {
        const Slice& slice = slices_[i];
        const double start = outputStarts_[i];
        const double end = start + lengthOf(slice);
        if (!(end >= output.lowerBound && output.upperBound >= start)) {
            continue;
        }
        double lo = slice.sourceStartMs + (std::max(output.lowerBound, start) - start) / divisorOf(slice);
        double hi = std::min(slice.sourceEndMs,
                             slice.sourceStartMs + (std::min(end, output.upperBound) - start) / divisorOf(slice));
        if (slice.freezeAtMs) {
            lo = std::min(lo, *slice.freezeAtMs);
            hi = std::max(hi, *slice.freezeAtMs);
        }
        if (hi >= lo) {
            ranges.push_back({lo, hi});
        }
    }
    return ranges;
}

std::optional<ClosedRange> TimelineMap::sourceHullOfOutput(ClosedRange output) const {
    const auto ranges = sourceRangesOfOutput(output);
    if (ranges.empty()) {
        return std::nullopt;
    }
    ClosedRange hull = ranges.front();
    for (const ClosedRange& range : ranges) {
        hull.lowerBound = std::min(hull.lowerBound, range.lowerBound);
        hull.upperBound = std::max(hull.upperBound, range.upperBound);
    }
    return hull;
}

double TimelineMap::sourceOffset(double from, double playbackMs) const {
    const auto output = outputTimeAtSource(from);
    if (!output) {
        return playbackMs;
    }
    return sourceTimeAtOutput(*output + playbackMs) - from;
}

double TimelineMap::playbackDurationMs(double a, double b) const {
    const auto outputA = outputTimeAtSource(a);
    const auto outputB = outputTimeAtSource(b);
    if (outputA && outputB) {
        return *outputB - *outputA;
    }
    return b - a;
}

}  // namespace tavrin
