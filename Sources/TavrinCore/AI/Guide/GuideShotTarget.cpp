#include "TavrinCore/AI/Guide/GuideShotTarget.h"

#include <algorithm>
#include <cmath>

namespace tavrin::GuideShotTarget {

namespace {

constexpr std::string_view readAgain = " Read the screen again and pass a number from it.";
constexpr std::string_view nothingMatches = "Nothing on screen matches this step.";

bool sameElement(const ScreenElement& a, const ScreenElement& b) { return a.role == b.role && a.title == b.title; }

std::string elementDescription(const ScreenElement& element) {
    const std::string title = element.displayTitle();
    return title.empty() ? element.role : element.role + " \"" + title + "\"";
}

// The element of a later read that is the same as `element`, when exactly one lies within reach of where the
// window's movement puts it.
std::optional<ScreenElement> follow(const ScreenElement& element, double dx, double dy, const ScreenSnapshot& later) {
    const Rect old = element.frame.standardized();
    const Rect expected = old.offsetBy(dx, dy);
    const double reach = std::max(followReach, std::max(old.width(), old.height()));
    std::optional<ScreenElement> found;
    for (const auto& candidate : later.elements) {
        if (sameElement(candidate, element) && distance(candidate.frame, expected) <= reach) {
            if (found) {
                return std::nullopt;
            }
            found = candidate;
        }
    }
    return found;
}

}  // namespace

double distance(const Rect& a, const Rect& b) {
    return std::max({std::abs(a.minX() - b.minX()), std::abs(a.minY() - b.minY()), std::abs(a.maxX() - b.maxX()),
                     std::abs(a.maxY() - b.maxY())});
}

std::variant<ScreenElement, Refused> locate(std::int64_t ref, const std::optional<ScreenSnapshot>& seen,
                                            const ScreenSnapshot& now, const std::string& what) {
    if (!seen) {
        return Refused{what +
                       " isn't from a screen read in this session; read the screen with tavrin_read_screen and pass a "
                       "number from it."};
    }
    const auto old = std::find_if(seen->elements.begin(), seen->elements.end(),
                                  [&](const ScreenElement& element) { return element.ref == ref; });
    if (old == seen->elements.end()) {
        return Refused{what + " isn't in the last screen read." + std::string(readAgain)};
    }
    const ScreenElement* best = nullptr;
    double bestDistance = 0;
    for (const auto& candidate : now.elements) {
        if (!sameElement(candidate, *old)) {
            continue;
        }
        const double d = distance(candidate.frame, old->frame);
        if (d <= movedTolerance && (best == nullptr || d < bestDistance)) {
            best = &candidate;
            bestDistance = d;
        }
    }
    if (best == nullptr) {
        return Refused{what + " (" + elementDescription(*old) + ") has moved or is gone since the last screen read." +
                       std::string(readAgain)};
    }
    return *best;
}

std::variant<Resolved, Refused> resolve(const std::optional<TutorialAction>& action, std::optional<std::int64_t> elementRef,
                                        std::optional<GuideMark> mark, const std::vector<GuideBlur>& blur,
                                        const ScreenSnapshot& now, const std::optional<ScreenSnapshot>& seen) {
    Resolved resolved;
    for (const auto& item : blur) {
        if (!item.element) {
            resolved.blur.push_back(item.rect);
            resolved.blurElements.emplace_back(std::nullopt);
            continue;
        }
        auto located = locate(*item.element, seen, now, "Element #" + std::to_string(*item.element) + " to blur");
        if (auto* refused = std::get_if<Refused>(&located)) {
            return std::move(*refused);
        }
        const auto& element = std::get<ScreenElement>(located);
        resolved.blur.push_back(element.frame);
        resolved.blurElements.emplace_back(element);
    }
    if (!mark || *mark == GuideMark::none) {
        resolved.mark = GuideMark::none;
        return resolved;
    }
    resolved.mark = mark;
    const std::optional<ElementTarget> stepTarget = action ? action->elementTarget() : std::nullopt;

    if (elementRef) {
        auto located = locate(*elementRef, seen, now, "Element #" + std::to_string(*elementRef));
        if (auto* refused = std::get_if<Refused>(&located)) {
            return std::move(*refused);
        }
        const auto& element = std::get<ScreenElement>(located);
        if (stepTarget) {
            const TargetResolution target = now.resolve(*stepTarget, element.ref);
            if (target.kind == TargetResolution::Kind::refused) {
                return Refused{target.message};
            }
            resolved.target = target.element.frame;
            resolved.targetElement = target.element;
        } else {
            resolved.target = element.frame;
            resolved.targetElement = element;
        }
        return resolved;
    }

    if (!action) {
        resolved.mark = GuideMark::none;
        resolved.notes.emplace_back(nothingNamed);
        return resolved;
    }
    if (action->kind == TutorialAction::Kind::type && !action->into) {
        const auto focused = std::find_if(now.elements.begin(), now.elements.end(),
                                          [](const ScreenElement& element) { return element.focused; });
        if (focused != now.elements.end()) {
            resolved.target = focused->frame;
            resolved.targetElement = *focused;
        }
        return resolved;
    }
    if (!stepTarget) {
        return resolved;
    }
    const TargetMatch match = now.match(*stepTarget);
    switch (match.kind) {
    case TargetMatch::Kind::found:
        resolved.target = match.elements.front().frame;
        resolved.targetElement = match.elements.front();
        return resolved;
    case TargetMatch::Kind::notFound:
        return Refused{match.refusal().value_or(std::string(nothingMatches)) +
                       " Take the shot with mark \"none\", or pass an element from tavrin_read_screen."};
    case TargetMatch::Kind::ambiguous: return Refused{match.refusal().value_or(std::string(nothingMatches))};
    }
    return resolved;
}

Resolved followed(const Resolved& resolved, const ScreenSnapshot& from, const ScreenSnapshot& later) {
    const double dx = later.windowFrame.minX() - from.windowFrame.minX();
    const double dy = later.windowFrame.minY() - from.windowFrame.minY();
    Resolved result = resolved;
    if (resolved.targetElement) {
        if (const auto element = follow(*resolved.targetElement, dx, dy, later)) {
            result.targetElement = element;
            result.target = element->frame;
        } else {
            result.target.reset();
            result.mark = GuideMark::none;
            result.targetElement.reset();
            result.notes.emplace_back(targetLost);
        }
    }
    for (std::size_t i = 0; i < result.blurElements.size() && i < result.blur.size(); ++i) {
        if (!result.blurElements[i]) {
            continue;
        }
        if (const auto element = follow(*result.blurElements[i], dx, dy, later)) {
            result.blurElements[i] = element;
            result.blur[i] = element->frame;
        }
    }
    return result;
}

bool moved(const Resolved& first, const Resolved& second) {
    if (first.target.has_value() != second.target.has_value()) {
        return true;
    }
    if (first.target && distance(*first.target, *second.target) > movedTolerance) {
        return true;
    }
    if (first.blur.size() != second.blur.size()) {
        return true;
    }
    for (std::size_t i = 0; i < first.blur.size(); ++i) {
        if (distance(first.blur[i], second.blur[i]) > movedTolerance) {
            return true;
        }
    }
    return false;
}

const Resolved& settled(const Resolved& before, const Resolved& after) { return moved(before, after) ? after : before; }

}  // namespace tavrin::GuideShotTarget
