#include "TavrinCore/Model/ZoomEditing.h"

#include <algorithm>

#include "TavrinCore/Foundation/ShortID.h"
#include "TavrinCore/Model/RangeEditing.h"

namespace tavrin {

namespace {

ZoomEditing::Edit appendSorted(std::vector<ZoomRange> zooms, ZoomRange zoom) {
    std::string id = zoom.id;
    zooms.push_back(std::move(zoom));
    return {TrackRanges::sorted(std::move(zooms)), std::move(id)};
}

}  // namespace

const ZoomRange* ZoomEditing::containing(const std::vector<ZoomRange>& zooms, double sourceMs) {
    return TrackRanges::zooms.containing(zooms, sourceMs);
}

std::optional<ClosedRange> ZoomEditing::freeRangeStartingAt(double startMs, double lengthMs,
                                                            const std::vector<ZoomRange>& zooms, double durationMs,
                                                            const SourceSpans* spans) {
    return TrackRanges::zooms.freeRangeStartingAt(startMs, lengthMs, zooms, durationMs, spans);
}

std::optional<ClosedRange> ZoomEditing::freeRangeAt(double timeMs, double lengthMs,
                                                    const std::vector<ZoomRange>& zooms, double durationMs,
                                                    const SourceSpans* spans) {
    return TrackRanges::zooms.freeRangeAt(timeMs, lengthMs, zooms, durationMs, spans);
}

bool ZoomEditing::canSplit(const ZoomRange& zoom, double atSourceMs) {
    return atSourceMs - zoom.sourceStartMs >= minDurationMs && zoom.sourceEndMs - atSourceMs >= minDurationMs;
}

std::optional<ZoomEditing::Edit> ZoomEditing::split(const std::vector<ZoomRange>& zooms, std::string_view id,
                                                    double atSourceMs) {
    auto parts = RangeEditing::split(zooms, id, atSourceMs, minDurationMs);
    if (!parts) {
        return std::nullopt;
    }
    return Edit{TrackRanges::sorted(std::move(parts->items)), std::move(parts->newID)};
}

std::optional<ZoomEditing::Edit> ZoomEditing::duplicate(const std::vector<ZoomRange>& zooms, std::string_view id,
                                                        double durationMs, const SourceSpans* spans) {
    const auto position = positionOfID(zooms, id);
    if (!position) {
        return std::nullopt;
    }
    const ZoomRange& zoom = zooms[*position];
    const auto room = freeRangeAt(zoom.sourceEndMs, zoom.sourceEndMs - zoom.sourceStartMs, zooms, durationMs, spans);
    if (!room) {
        return std::nullopt;
    }
    ZoomRange copy = zoom;
    copy.id = ShortID::make();
    copy.sourceStartMs = room->lowerBound;
    copy.sourceEndMs = room->upperBound;
    return appendSorted(zooms, std::move(copy));
}

std::optional<ZoomEditing::Edit> ZoomEditing::add(const std::vector<ZoomRange>& zooms, double atSourceMs,
                                                  const ZoomRange& zoomTemplate, double durationMs,
                                                  const SourceSpans* spans) {
    if (const ZoomRange* around = containing(zooms, atSourceMs)) {
        auto edit = split(zooms, std::string(around->id), atSourceMs);
        if (!edit) {
            return std::nullopt;
        }
        for (ZoomRange& zoom : edit->zooms) {
            if (zoom.id == edit->newID) {
                zoom.type = zoomTemplate.type;
                zoom.manualTargetPoint = zoomTemplate.manualTargetPoint;
            }
        }
        return edit;
    }
    // Nothing holds the time, so the room is the free range from it.
    const auto room = freeRangeStartingAt(atSourceMs, initDurationMs, zooms, durationMs, spans);
    if (!room) {
        return std::nullopt;
    }
    ZoomRange zoom = zoomTemplate;
    zoom.id = ShortID::make();
    zoom.sourceStartMs = room->lowerBound;
    zoom.sourceEndMs = room->upperBound;
    zoom.isDisabled = false;
    return appendSorted(zooms, std::move(zoom));
}

std::optional<ClosedRange> ZoomEditing::leadInRange(std::string_view id, const std::vector<ZoomRange>& zooms,
                                                    double leadInMs) {
    if (!(leadInMs > 0)) {
        return std::nullopt;
    }
    const auto position = positionOfID(zooms, id);
    if (!position) {
        return std::nullopt;
    }
    const ZoomRange& zoom = zooms[*position];
    if (zoom.isDisabled || zoom.hasInstantAnimation) {
        return std::nullopt;
    }
    const auto sorted = TrackRanges::sorted(zooms);
    double previousEnd = 0;
    for (auto other = sorted.rbegin(); other != sorted.rend(); ++other) {
        if (!other->isDisabled && other->sourceStartMs < zoom.sourceStartMs) {
            previousEnd = other->sourceEndMs;
            break;
        }
    }
    const double start = std::max(previousEnd, zoom.sourceStartMs - leadInMs);
    if (zoom.sourceStartMs > start) {
        return ClosedRange{start, zoom.sourceStartMs};
    }
    return std::nullopt;
}

std::vector<ZoomRange> ZoomEditing::removeNonPresent(const std::vector<ZoomRange>& zooms,
                                                     const std::vector<Slice>& slices) {
    return TrackRanges::removeNonPresent(zooms, slices);
}

}  // namespace tavrin
