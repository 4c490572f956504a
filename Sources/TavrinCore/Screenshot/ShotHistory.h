#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "TavrinCore/Screenshot/ShotDocument.h"

namespace tavrin {

// The undo history of whole document states, oldest first; never empty.
struct ShotHistory {
    std::vector<ShotDocument> points;
    std::int64_t index = 0;
    std::int64_t limit = 1;

    ShotHistory(ShotDocument initial, std::int64_t limit);

    const ShotDocument& current() const { return points[static_cast<std::size_t>(index)]; }
    bool canUndo() const { return index > 0; }
    bool canRedo() const { return index < static_cast<std::int64_t>(points.size()) - 1; }

    // Records a new state, dropping the redo states and the oldest beyond the limit; a state equal to the
    // current one changes nothing.
    void push(ShotDocument document);
    // Replaces the current state without adding a step.
    void mergeIntoLast(ShotDocument document);
    std::optional<ShotDocument> undo();
    std::optional<ShotDocument> redo();
};

}  // namespace tavrin
