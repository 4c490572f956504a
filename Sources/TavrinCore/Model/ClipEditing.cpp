#include "TavrinCore/Model/ClipEditing.h"

#include <algorithm>
#include <map>
#include <string>

#include "TavrinCore/Foundation/ShortID.h"
#include "TavrinCore/Model/SliceEditing.h"
#include "TavrinCore/Model/TimelineMap.h"

namespace tavrin {

namespace {

std::vector<Slice> insertedAtGap(std::vector<Slice> slices, const std::vector<Slice>& newSlices, std::size_t gap) {
    slices.insert(slices.begin() + static_cast<std::ptrdiff_t>(gap), newSlices.begin(), newSlices.end());
    return slices;
}

template <class Item>
void shift(std::vector<Item>& items, ClosedRange span, double offsetMs) {
    for (Item& item : items) {
        if (span.contains(item.sourceStartMs)) {
            item.sourceStartMs += offsetMs;
            item.sourceEndMs += offsetMs;
        }
    }
}

}  // namespace

Slice ClipEditing::sliceFor(const ClipSource& clip, double durationMs) {
    Slice slice;
    slice.id = ShortID::make();
    slice.timeScale = 1;
    slice.sourceStartMs = clip.baseMs;
    slice.sourceEndMs = clip.baseMs + (clip.kind == ClipSource::Kind::image ? durationMs : clip.durationMs);
    slice.volume = 1;
    slice.systemAudioVolume = 1;
    slice.externalDeviceAudioVolume = 1;
    slice.hideCursor = false;
    slice.disableSmoothMouseMovement = false;
    return slice;
}

std::vector<Slice> ClipEditing::insertAtOutput(const std::vector<Slice>& slices, const std::vector<Slice>& newSlices,
                                               double outputMs) {
    if (slices.empty()) {
        return newSlices;
    }
    const TimelineMap map(slices);
    const std::size_t index = *map.sliceIndexAtOutput(outputMs);
    if (SliceEditing::canSplit(slices, outputMs)) {
        return insertedAtGap(SliceEditing::split(slices, outputMs), newSlices, index + 1);
    }
    const double middle = map.outputStarts()[index] + map.outputLength(index) * 0.5;
    return insertedAtGap(slices, newSlices, outputMs < middle ? index : index + 1);
}

std::vector<Slice> ClipEditing::insertAfterClipAtOutput(const std::vector<Slice>& slices,
                                                        const std::vector<Slice>& newSlices, double outputMs) {
    const auto index = TimelineMap(slices).sliceIndexAtOutput(outputMs);
    return insertedAtGap(slices, newSlices, index ? *index + 1 : slices.size());
}

bool ClipEditing::keepsSourceOrder(const std::vector<Slice>& slices, const SourceSpans& spans) {
    std::map<std::string, double, std::less<>> lastStart;
    for (const Slice& slice : slices) {
        const ClipSource* clip = spans.sourceContaining(slice.sourceStartMs);
        const std::string key = clip != nullptr ? clip->id : std::string();
        const auto [entry, inserted] = lastStart.try_emplace(key, slice.sourceStartMs);
        if (!inserted) {
            if (slice.sourceStartMs < entry->second) {
                return false;
            }
            entry->second = slice.sourceStartMs;
        }
    }
    return true;
}

std::vector<Slice> ClipEditing::move(const std::vector<Slice>& slices, std::ptrdiff_t from, std::ptrdiff_t to,
                                     std::ptrdiff_t toGap, const SourceSpans& spans) {
    const auto count = static_cast<std::ptrdiff_t>(slices.size());
    if (from >= to || from < 0 || to > count) {
        return slices;
    }
    const std::vector<Slice> run(slices.begin() + from, slices.begin() + to);
    std::vector<Slice> rest(slices.begin(), slices.begin() + from);
    rest.insert(rest.end(), slices.begin() + to, slices.end());

    std::ptrdiff_t gap = toGap > from ? std::max(from, toGap - (to - from)) : toGap;
    gap = std::clamp(gap, std::ptrdiff_t{0}, static_cast<std::ptrdiff_t>(rest.size()));
    while (gap != from) {
        std::vector<Slice> candidate = rest;
        candidate.insert(candidate.begin() + gap, run.begin(), run.end());
        if (keepsSourceOrder(candidate, spans)) {
            return candidate;
        }
        gap += gap > from ? -1 : 1;
    }
    return slices;
}

ProjectScene ClipEditing::rebase(const ProjectScene& scene, ClosedRange span, double offsetMs) {
    ProjectScene result = scene;
    for (Slice& slice : result.slices) {
        if (span.contains(slice.sourceStartMs)) {
            slice.sourceStartMs += offsetMs;
            slice.sourceEndMs += offsetMs;
            if (slice.freezeAtMs) {
                *slice.freezeAtMs += offsetMs;
            }
        }
    }
    shift(result.zooms, span, offsetMs);
    shift(result.layouts, span, offsetMs);
    shift(result.masks, span, offsetMs);
    if (auto& range = result.tavrinExportRange) {
        for (auto* edge : {&range->startSourceMs, &range->endSourceMs}) {
            if (*edge && span.contains(**edge)) {
                **edge += offsetMs;
            }
        }
    }
    return result;
}

std::vector<Slice> ClipEditing::setImageDuration(const std::vector<Slice>& slices, std::size_t index, double ms,
                                                 const SourceSpans& spans) {
    if (index >= slices.size()) {
        return slices;
    }
    std::vector<Slice> result = slices;
    Slice& slice = result[index];
    const ClosedRange span = spans.spanContaining(slice.sourceStartMs);
    slice.sourceEndMs = std::min(span.upperBound, slice.sourceStartMs + std::max(ms, 100.0) /
                                                                          std::max(slice.timeScale, TimelineMap::minTimeScale));
    return result;
}

}  // namespace tavrin
