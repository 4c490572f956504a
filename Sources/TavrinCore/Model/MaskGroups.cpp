#include "TavrinCore/Model/MaskGroups.h"

#include <algorithm>
#include <set>

#include "TavrinCore/Foundation/ShortID.h"
#include "TavrinCore/Model/RangeEditing.h"
#include "TavrinCore/Model/TrackRanges.h"

namespace tavrin {

namespace {

bool sameKey(const SceneMask& a, const MaskGroup& group) {
    return a.sourceStartMs == group.sourceStartMs && a.sourceEndMs == group.sourceEndMs && a.type == group.type;
}

}  // namespace

std::vector<MaskGroup> MaskGroups::groups(const std::vector<SceneMask>& masks) {
    std::vector<MaskGroup> result;
    for (const SceneMask& mask : masks) {
        const auto found =
            std::find_if(result.begin(), result.end(), [&](const MaskGroup& group) { return sameKey(mask, group); });
        if (found != result.end()) {
            found->members.push_back(mask);
            found->isDisabled = found->isDisabled && mask.isDisabled;
        } else {
            result.push_back({mask.id, {mask}, mask.sourceStartMs, mask.sourceEndMs, mask.type, mask.isDisabled});
        }
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const MaskGroup& a, const MaskGroup& b) { return a.sourceStartMs < b.sourceStartMs; });
    return result;
}

std::optional<MaskGroup> MaskGroups::groupOf(std::string_view id, const std::vector<SceneMask>& masks) {
    for (MaskGroup& group : groups(masks)) {
        for (const SceneMask& member : group.members) {
            if (member.id == id) {
                return std::move(group);
            }
        }
    }
    return std::nullopt;
}

std::optional<MaskGroup> MaskGroups::groupContaining(double sourceMs, const std::vector<SceneMask>& masks) {
    auto all = groups(masks);
    for (auto group = all.rbegin(); group != all.rend(); ++group) {
        if (group->sourceStartMs <= sourceMs && sourceMs < group->sourceEndMs) {
            return std::move(*group);
        }
    }
    return std::nullopt;
}

std::vector<SceneMask> MaskGroups::representatives(const std::vector<SceneMask>& masks) {
    std::vector<SceneMask> result;
    for (MaskGroup& group : groups(masks)) {
        result.push_back(std::move(group.members.front()));
    }
    return result;
}

RecordingRect MaskGroups::freeDefaultBox(const RecordingRect& box, const std::vector<RecordingRect>& avoiding,
                                         const Rect& bounds) {
    if (std::find(avoiding.begin(), avoiding.end(), box) == avoiding.end()) {
        return box;
    }
    const double dx = bounds.width() * 0.05;
    const double dy = bounds.height() * 0.05;
    const RecordingRect forward(box.x + dx, box.y + dy, box.width, box.height);
    const Rect moved = forward.cgRect().standardized();
    if (moved.minX() >= bounds.minX() && moved.maxX() <= bounds.maxX() && moved.minY() >= bounds.minY() &&
        moved.maxY() <= bounds.maxY()) {
        return forward;
    }
    return RecordingRect(box.x - dx, box.y - dy, box.width, box.height);
}

std::optional<MaskGroups::AddedBox> MaskGroups::addBox(const std::vector<SceneMask>& masks, std::string_view id,
                                                       const RecordingRect& box) {
    const auto group = groupOf(id, masks);
    if (!group || group->members.empty()) {
        return std::nullopt;
    }
    SceneMask added = group->members.front();
    added.id = ShortID::make();
    added.bounds = {box};
    std::string newID = added.id;
    std::vector<SceneMask> result = masks;
    result.push_back(std::move(added));
    return AddedBox{TrackRanges::sorted(std::move(result)), std::move(newID)};
}

MaskGroups::RemovedBox MaskGroups::removeBox(const std::vector<SceneMask>& masks, std::string_view id) {
    std::optional<std::string> select;
    if (const auto group = groupOf(id, masks)) {
        const auto& members = group->members;
        const auto position = static_cast<std::size_t>(
            std::find_if(members.begin(), members.end(), [&](const SceneMask& m) { return m.id == id; }) -
            members.begin());
        if (position > 0) {
            select = members[position - 1].id;
        } else if (members.size() > 1) {
            select = members[1].id;
        }
    }
    std::vector<SceneMask> result;
    for (const SceneMask& mask : masks) {
        if (mask.id != id) {
            result.push_back(mask);
        }
    }
    return {std::move(result), std::move(select)};
}

std::vector<SceneMask> MaskGroups::pasted(const std::vector<SceneMask>& masks, double atSourceMs) {
    if (masks.empty()) {
        return {};
    }
    double earliest = masks.front().sourceStartMs;
    for (const SceneMask& mask : masks) {
        earliest = std::min(earliest, mask.sourceStartMs);
    }
    const double offset = atSourceMs - earliest;
    std::vector<SceneMask> result = masks;
    for (SceneMask& mask : result) {
        mask.id = ShortID::make();
        mask.sourceStartMs += offset;
        mask.sourceEndMs += offset;
    }
    return result;
}

std::vector<SceneMask> MaskGroups::editGroup(const std::vector<SceneMask>& masks, std::string_view id,
                                             const std::function<void(SceneMask&)>& edit) {
    const auto group = groupOf(id, masks);
    if (!group) {
        return masks;
    }
    std::set<std::string, std::less<>> memberIDs;
    for (const SceneMask& member : group->members) {
        memberIDs.insert(member.id);
    }
    std::vector<SceneMask> result = masks;
    for (SceneMask& mask : result) {
        if (memberIDs.contains(mask.id)) {
            edit(mask);
        }
    }
    return result;
}

std::optional<std::vector<SceneMask>> MaskGroups::split(const std::vector<SceneMask>& masks, std::string_view id,
                                                        double atSourceMs) {
    const auto group = groupOf(id, masks);
    if (!group) {
        return std::nullopt;
    }
    std::vector<SceneMask> result = masks;
    for (const SceneMask& member : group->members) {
        auto parts = RangeEditing::split(result, member.id, atSourceMs, 100);
        if (!parts) {
            return std::nullopt;
        }
        result = std::move(parts->items);
    }
    return result;
}

}  // namespace tavrin
