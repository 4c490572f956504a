#include "TavrinCore/Model/SliceEditing.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "TavrinCore/Foundation/ShortID.h"
#include "TavrinCore/Model/TimelineMap.h"

namespace tavrin {

namespace {

constexpr double halfFrameMs = SliceEditing::frameMs / 2;

void requireIndex(const std::vector<Slice>& slices, std::size_t index) {
    if (index >= slices.size()) {
        throw std::out_of_range("slice index out of range");
    }
}

// The slice playing at the output time and the source time it plays; none for an empty list.
struct SplitPoint {
    std::size_t index;
    double sourceMs;
};

std::optional<SplitPoint> splitPoint(const std::vector<Slice>& slices, double outputMs) {
    if (slices.empty()) {
        return std::nullopt;
    }
    const TimelineMap map(slices);
    const std::size_t index = *map.sliceIndexAtOutput(outputMs);
    const double source = map.sourceTimeAtOutput(outputMs);
    const Slice& slice = slices[index];
    if (source - slice.sourceStartMs >= SliceEditing::minDurationMs &&
        slice.sourceEndMs - source >= SliceEditing::minDurationMs) {
        return SplitPoint{index, source};
    }
    return std::nullopt;
}

}  // namespace

bool SliceEditing::canSplit(const std::vector<Slice>& slices, double outputMs) {
    return splitPoint(slices, outputMs).has_value();
}

std::vector<Slice> SliceEditing::split(const std::vector<Slice>& slices, double outputMs) {
    const auto point = splitPoint(slices, outputMs);
    if (!point) {
        return slices;
    }
    std::vector<Slice> result = slices;
    Slice second = result[point->index];
    second.id = ShortID::make();
    second.sourceStartMs = point->sourceMs;
    second.crossfadeInMs.reset();
    result[point->index].sourceEndMs = point->sourceMs;
    result.insert(result.begin() + static_cast<std::ptrdiff_t>(point->index) + 1, std::move(second));
    return result;
}

std::vector<Slice> SliceEditing::cut(const std::vector<Slice>& slices, double fromSourceMs, double toSourceMs) {
    std::vector<Slice> result;
    result.reserve(slices.size() + 1);
    for (const Slice& slice : slices) {
        if (slice.sourceEndMs <= fromSourceMs || slice.sourceStartMs >= toSourceMs) {
            result.push_back(slice);
            continue;
        }
        if (slice.freezeAtMs) {
            continue;
        }
        bool madeHead = false;
        if (fromSourceMs - slice.sourceStartMs >= minDurationMs) {
            Slice head = slice;
            head.sourceEndMs = fromSourceMs;
            result.push_back(std::move(head));
            madeHead = true;
        }
        if (slice.sourceEndMs - toSourceMs >= minDurationMs) {
            Slice tail = slice;
            if (madeHead) {
                tail.id = ShortID::make();
            }
            tail.sourceStartMs = toSourceMs;
            tail.crossfadeInMs.reset();
            result.push_back(std::move(tail));
        }
    }
    return result;
}

std::optional<SliceEditing::FreezeFrame> SliceEditing::addFreezeFrame(const std::vector<Slice>& slices,
                                                                      std::size_t index, double sourceMs,
                                                                      double lengthMs) {
    if (index >= slices.size()) {
        return std::nullopt;
    }
    const Slice& slice = slices[index];
    if (slice.freezeAtMs || slice.sourceEndMs - slice.sourceStartMs < frameMs) {
        return std::nullopt;
    }
    // The end of the one-frame window, kept inside the slice.
    const double windowEnd = std::min(slice.sourceEndMs, std::max(sourceMs, slice.sourceStartMs + frameMs));
    const double windowStart = windowEnd - frameMs;

    Slice freeze = slice;
    freeze.id = ShortID::make();
    freeze.sourceStartMs = windowStart;
    freeze.sourceEndMs = windowEnd;
    freeze.timeScale = lengthMs / frameMs;
    freeze.freezeAtMs = std::min(windowEnd, std::max(sourceMs, windowStart));
    freeze.crossfadeInMs.reset();

    std::vector<Slice> parts;
    if (windowStart - slice.sourceStartMs >= halfFrameMs) {
        Slice head = slice;
        head.sourceEndMs = windowStart;
        parts.push_back(std::move(head));
    } else {
        freeze.crossfadeInMs = slice.crossfadeInMs;
    }
    const std::size_t freezeIndex = index + parts.size();
    parts.push_back(std::move(freeze));
    if (slice.sourceEndMs - windowEnd >= halfFrameMs) {
        Slice tail = slice;
        tail.id = ShortID::make();
        tail.sourceStartMs = windowEnd;
        tail.crossfadeInMs.reset();
        parts.push_back(std::move(tail));
    }

    std::vector<Slice> result;
    result.reserve(slices.size() + 2);
    result.insert(result.end(), slices.begin(), slices.begin() + static_cast<std::ptrdiff_t>(index));
    result.insert(result.end(), std::make_move_iterator(parts.begin()), std::make_move_iterator(parts.end()));
    result.insert(result.end(), slices.begin() + static_cast<std::ptrdiff_t>(index) + 1, slices.end());
    return FreezeFrame{std::move(result), freezeIndex};
}

ClosedRange SliceEditing::bounds(const std::vector<Slice>& slices, std::size_t index, double durationMs,
                                 const SourceSpans* spans) {
    requireIndex(slices, index);
    if (spans == nullptr) {
        return {index == 0 ? 0 : slices[index - 1].sourceEndMs,
                index + 1 == slices.size() ? durationMs : slices[index + 1].sourceStartMs};
    }
    const double start = slices[index].sourceStartMs;
    const ClosedRange span = spans->spanContaining(start);
    ClosedRange result = span;
    for (std::size_t j = 0; j < slices.size(); ++j) {
        const Slice& other = slices[j];
        if (j == index || !span.contains(other.sourceStartMs)) {
            continue;
        }
        if (other.sourceStartMs < start) {
            result.lowerBound = std::max(result.lowerBound, other.sourceEndMs);
        } else if (other.sourceStartMs > start) {
            result.upperBound = std::min(result.upperBound, other.sourceStartMs);
        }
    }
    return result;
}

bool SliceEditing::hasStartTrim(const std::vector<Slice>& slices, std::size_t index, const SourceSpans* spans) {
    return slices.at(index).sourceStartMs >
           bounds(slices, index, std::numeric_limits<double>::infinity(), spans).lowerBound;
}

bool SliceEditing::hasEndTrim(const std::vector<Slice>& slices, std::size_t index, double durationMs,
                              const SourceSpans* spans) {
    return slices.at(index).sourceEndMs < bounds(slices, index, durationMs, spans).upperBound;
}

bool SliceEditing::hasTrim(const std::vector<Slice>& slices, std::size_t index, double durationMs,
                           const SourceSpans* spans) {
    return hasStartTrim(slices, index, spans) || hasEndTrim(slices, index, durationMs, spans);
}

std::vector<Slice> SliceEditing::removeTrim(const std::vector<Slice>& slices, std::size_t index, double durationMs,
                                            const SourceSpans* spans) {
    const ClosedRange room = bounds(slices, index, durationMs, spans);
    std::vector<Slice> result = slices;
    result[index].sourceStartMs = room.lowerBound;
    result[index].sourceEndMs = room.upperBound;
    return result;
}

std::vector<Slice> SliceEditing::trim(const std::vector<Slice>& slices, std::size_t index, bool start,
                                      double toSourceMs, double durationMs, const SourceSpans* spans) {
    const ClosedRange room = bounds(slices, index, durationMs, spans);
    std::vector<Slice> result = slices;
    Slice& slice = result[index];
    if (start) {
        slice.sourceStartMs = std::min(slice.sourceEndMs - minDurationMs, std::max(toSourceMs, room.lowerBound));
    } else {
        slice.sourceEndMs = std::max(slice.sourceStartMs + minDurationMs, std::min(toSourceMs, room.upperBound));
    }
    return result;
}

std::vector<Slice> SliceEditing::merge(const std::vector<Slice>& slices, std::size_t index, bool withNext,
                                       const SourceSpans* spans) {
    requireIndex(slices, index);
    if (withNext ? index + 1 >= slices.size() : index == 0) {
        return slices;
    }
    const std::size_t neighbour = withNext ? index + 1 : index - 1;
    if (spans != nullptr && !spans->sameSource(slices[index].sourceStartMs, slices[neighbour].sourceStartMs)) {
        return slices;
    }
    std::vector<Slice> result = slices;
    if (withNext) {
        result[index].sourceEndMs = slices[neighbour].sourceEndMs;
    } else {
        result[index].sourceStartMs = slices[neighbour].sourceStartMs;
    }
    result.erase(result.begin() + static_cast<std::ptrdiff_t>(neighbour));
    return result;
}

}  // namespace tavrin
