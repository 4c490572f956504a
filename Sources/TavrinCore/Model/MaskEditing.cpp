#include "TavrinCore/Model/MaskEditing.h"

#include <algorithm>

#include "TavrinCore/Foundation/ShortID.h"
#include "TavrinCore/Model/MaskLanes.h"

namespace tavrin {

namespace {

// Sensitive-data covers appear this long before their start; every mask stays this long after its end.
constexpr double leadMs = 200;
constexpr double tailMs = 200;

}  // namespace

std::vector<RecordingRect> MaskEditing::defaultBounds(const std::vector<SceneMask>& masks, Size recordingSize,
                                                      const Rect01& crop, bool onScreenOnly) {
    const Rect cropRect(crop.x * recordingSize.width, crop.y * recordingSize.height,
                        crop.width * recordingSize.width, crop.height * recordingSize.height);
    if (!masks.empty()) {
        const auto sorted = TrackRanges::sorted(masks);
        const SceneMask& latest = sorted.back();
        if (!latest.bounds.empty() && (!onScreenOnly || latest.bounds.front().cgRect().intersects(cropRect))) {
            return latest.bounds;
        }
    }
    const double width = std::min(defaultSize.width, cropRect.width());
    const double height = std::min(defaultSize.height, cropRect.height());
    return {RecordingRect(cropRect.midX() - width / 2, cropRect.midY() - height / 2, width, height)};
}

std::optional<MaskEditing::Edit> MaskEditing::add(const std::vector<SceneMask>& masks, SceneMask::Kind type,
                                                  double atSourceMs, double durationMs,
                                                  std::vector<RecordingRect> bounds, const Style& style,
                                                  const SourceSpans* spans) {
    const auto room = track.freeRangeStartingAt(atSourceMs, track.initDurationMs, masks, durationMs, spans);
    if (!room) {
        return std::nullopt;
    }
    SceneMask mask = newMask(type, room->lowerBound, room->upperBound, std::move(bounds), style);
    std::string id = mask.id;
    std::vector<SceneMask> result = masks;
    result.push_back(std::move(mask));
    return Edit{TrackRanges::sorted(std::move(result)), std::move(id)};
}

SceneMask MaskEditing::newMask(SceneMask::Kind type, double sourceStartMs, double sourceEndMs,
                               std::vector<RecordingRect> bounds, const Style& style) {
    SceneMask mask;
    mask.id = ShortID::make();
    mask.sourceStartMs = sourceStartMs;
    mask.sourceEndMs = sourceEndMs;
    mask.isDisabled = false;
    mask.bounds = std::move(bounds);
    mask.blur = style.blur;
    mask.type = type;
    mask.highlightMaskOpacity = style.highlightMaskOpacity;
    return mask;
}

std::vector<SceneMask> MaskEditing::shownAll(const std::vector<SceneMask>& masks, double atSourceMs) {
    const double t = atSourceMs;
    std::vector<SceneMask> picked;
    for (auto& lane : MaskLanes::assign(masks)) {
        lane = TrackRanges::sorted(std::move(lane));
        const auto holding = std::find_if(lane.begin(), lane.end(), [t](const SceneMask& m) { return m.isTimeInRange(t); });
        if (holding != lane.end()) {
            picked.push_back(*holding);
            continue;
        }
        const auto upcoming = std::find_if(lane.begin(), lane.end(), [t](const SceneMask& m) { return m.sourceStartMs > t; });
        if (upcoming != lane.end() && upcoming->canShow()) {
            const double lead = upcoming->type == SceneMask::Kind::sensitiveData ? leadMs : 0;
            if (t >= upcoming->sourceStartMs - lead) {
                picked.push_back(*upcoming);
                continue;
            }
        }
        const auto ended = std::find_if(lane.rbegin(), lane.rend(), [t](const SceneMask& m) { return m.sourceEndMs < t; });
        if (ended != lane.rend() && ended->canShow() && t <= ended->sourceEndMs + tailMs) {
            picked.push_back(*ended);
        }
    }
    return picked;
}

std::optional<SceneMask> MaskEditing::shown(const std::vector<SceneMask>& masks, double atSourceMs) {
    const auto all = shownAll(masks, atSourceMs);
    if (all.empty()) {
        return std::nullopt;
    }
    const auto holding = std::find_if(all.rbegin(), all.rend(),
                                      [atSourceMs](const SceneMask& m) { return m.isTimeInRange(atSourceMs); });
    return holding != all.rend() ? *holding : all.back();
}

std::vector<SceneMask> MaskEditing::shownForClicks(const std::vector<SceneMask>& masks, double atSourceMs) {
    auto all = shownAll(masks, atSourceMs);
    std::stable_partition(all.begin(), all.end(),
                          [atSourceMs](const SceneMask& m) { return !m.isTimeInRange(atSourceMs); });
    return all;
}

Rect MaskEditing::clamped(const Rect& box, const Rect& bounds) {
    const Rect r = box.standardized();
    const Rect b = bounds.standardized();
    const double width = std::min(b.width(), std::max(minSize, r.width()));
    const double height = std::min(b.height(), std::max(minSize, r.height()));
    return Rect(std::min(b.maxX() - width, std::max(b.minX(), r.minX())),
                std::min(b.maxY() - height, std::max(b.minY(), r.minY())), width, height);
}

}  // namespace tavrin
