#include "TavrinCore/Recording/WindowResizeRules.h"

#include "TavrinCore/Controls/SizePresets.h"

namespace tavrin::WindowResizeRules {

namespace {

double overlap(const Rect& a, const Rect& b) {
    if (!a.intersects(b)) {
        return 0;
    }
    const Rect common = a.intersection(b);
    return common.width() * common.height();
}

}  // namespace

std::optional<std::size_t> screenHolding(const Rect& frame, const std::vector<Rect>& screenFrames) {
    if (screenFrames.empty()) {
        return std::nullopt;
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < screenFrames.size(); ++i) {
        if (overlap(screenFrames[i], frame) > overlap(screenFrames[best], frame)) {
            best = i;
        }
    }
    return best;
}

Rect target(const Rect& window, Size size, const Rect& bounds) {
    return SizePresets::place(size, window.center(), bounds);
}

Outcome outcome(const Rect& window, const Rect& target, const Rect& answered, const Rect& bounds) {
    if (answered.size == window.size) {
        return {Outcome::Kind::restore, Rect(window.origin, answered.size)};
    }
    if (answered.size == target.size) {
        return {Outcome::Kind::done, answered};
    }
    return {Outcome::Kind::recentre, SizePresets::place(answered.size, window.center(), bounds)};
}

}  // namespace tavrin::WindowResizeRules
