#include "TavrinCore/Screenshot/ShotHistory.h"

namespace tavrin {

ShotHistory::ShotHistory(ShotDocument initial, std::int64_t limit) : limit(std::max<std::int64_t>(1, limit)) {
    points.push_back(std::move(initial));
}

void ShotHistory::push(ShotDocument document) {
    if (document == current()) {
        return;
    }
    points.erase(points.begin() + index + 1, points.end());
    points.push_back(std::move(document));
    while (static_cast<std::int64_t>(points.size()) > limit) {
        points.erase(points.begin());
    }
    index = static_cast<std::int64_t>(points.size()) - 1;
}

void ShotHistory::mergeIntoLast(ShotDocument document) { points[static_cast<std::size_t>(index)] = std::move(document); }

std::optional<ShotDocument> ShotHistory::undo() {
    if (index <= 0) {
        return std::nullopt;
    }
    --index;
    return current();
}

std::optional<ShotDocument> ShotHistory::redo() {
    if (!canRedo()) {
        return std::nullopt;
    }
    ++index;
    return current();
}

}  // namespace tavrin
