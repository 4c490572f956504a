#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/RecordingRect.h"
#include "TavrinCore/Model/SceneMask.h"

namespace tavrin {

// The masks that share start, end and kind, shown and edited as one block with several boxes (one mask each).
struct MaskGroup {
    std::string id;  // the first member's
    std::vector<SceneMask> members;
    double sourceStartMs = 0;
    double sourceEndMs = 0;
    SceneMask::Kind type = SceneMask::Kind::sensitiveData;
    // Every member is disabled.
    bool isDisabled = false;

    bool operator==(const MaskGroup&) const = default;
};

// Groups computed from a scene's flat mask list on demand, and the edits made on whole groups. Every box of
// every member is kept by each edit.
namespace MaskGroups {

struct AddedBox {
    std::vector<SceneMask> masks;
    std::string newID;
};
struct RemovedBox {
    std::vector<SceneMask> masks;
    // The box to select next.
    std::optional<std::string> select;
};

// In order of start; groups with equal starts in order of first appearance.
std::vector<MaskGroup> groups(const std::vector<SceneMask>& masks);
std::optional<MaskGroup> groupOf(std::string_view id, const std::vector<SceneMask>& masks);
// The last group (in group order) whose span holds the time, start included and end excluded.
std::optional<MaskGroup> groupContaining(double sourceMs, const std::vector<SceneMask>& masks);
// One mask per group, its first member.
std::vector<SceneMask> representatives(const std::vector<SceneMask>& masks);
// The box moved by 5 % of the bounds when it sits exactly on one of the boxes to avoid.
RecordingRect freeDefaultBox(const RecordingRect& box, const std::vector<RecordingRect>& avoiding, const Rect& bounds);
// A new member of the group of the mask with the id, holding the box; the list comes back sorted by start.
std::optional<AddedBox> addBox(const std::vector<SceneMask>& masks, std::string_view id, const RecordingRect& box);
RemovedBox removeBox(const std::vector<SceneMask>& masks, std::string_view id);
// Copies with new ids, moved so that the earliest starts at the time.
std::vector<SceneMask> pasted(const std::vector<SceneMask>& masks, double atSourceMs);
// Applies the edit to every member of the group of the mask with the id.
std::vector<SceneMask> editGroup(const std::vector<SceneMask>& masks, std::string_view id,
                                 const std::function<void(SceneMask&)>& edit);
// Cuts every member of the group in two at the time; none when any part would be shorter than 100 ms.
std::optional<std::vector<SceneMask>> split(const std::vector<SceneMask>& masks, std::string_view id,
                                            double atSourceMs);

}  // namespace MaskGroups

}  // namespace tavrin
