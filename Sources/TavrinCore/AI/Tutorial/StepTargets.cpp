#include <algorithm>
#include <cmath>

#include "TavrinCore/AI/ScreenSnapshot.h"
#include "TavrinCore/AI/TextRules.h"
#include "TavrinCore/AI/TutorialScript.h"

namespace tavrin {

namespace {

// "the button \"Export\"" or "the element": the target in a refusal.
std::string targetDescription(const ElementTarget& target) {
    std::string role = TextRules::trimmed(target.role.value_or(""));
    const std::string title = TextRules::trimmed(target.title.value_or(""));
    if (role.empty()) {
        role = "element";
    }
    return title.empty() ? "the " + role : "the " + role + " \"" + title + "\"";
}

// Whether a disabled element is the kind of thing the target names.
bool sameKind(const ScreenElement& element, const ElementTarget& target) {
    const std::string role = TextRules::normalized(target.role.value_or(""));
    const std::string title = TextRules::normalized(target.title.value_or(""));
    return (role.empty() || TextRules::normalized(element.role) == role) &&
           (title.empty() || TextRules::normalized(element.title).starts_with(title));
}

// "\"Save\"", "a button", "an element", with " (match 2)" for an index.
std::string shortName(const ElementTarget& target) {
    const std::string title = TextRules::trimmed(target.title.value_or(""));
    const std::string role = TextRules::trimmed(target.role.value_or(""));
    std::string name;
    if (!title.empty()) {
        name = "\"" + title + "\"";
    } else if (!role.empty()) {
        const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(role[0])));
        const bool vowel = first == 'a' || first == 'e' || first == 'i' || first == 'o' || first == 'u';
        name = (vowel ? "an " : "a ") + role;
    } else {
        name = "an element";
    }
    if (target.index) {
        name += " (match " + std::to_string(*target.index + 1) + ")";
    }
    return name;
}

double unitClamped(double value) {
    if (std::isnan(value) || value < 0) {
        return 0;
    }
    return std::min(value, 1.0);
}

}  // namespace

// MARK: Points

Point DragPoint::point(const Rect& frame) const {
    const Rect r = frame.standardized();
    const double insetX = std::min(r.width() / 2, edgeInset);
    const double insetY = std::min(r.height() / 2, edgeInset);
    const double innerWidth = r.width() - 2 * insetX;
    const double innerHeight = r.height() - 2 * insetY;
    return {r.x() + insetX + innerWidth * unitClamped(x), r.y() + insetY + innerHeight * unitClamped(y)};
}

std::string DragPoint::percentText() const {
    return TextRules::wholeNumber(x * 100) + "%, " + TextRules::wholeNumber(y * 100) + "%";
}

// MARK: Resolving

TargetResolution ScreenSnapshot::resolve(const ElementTarget& target, std::optional<std::int64_t> elementRef) const {
    if (!elementRef) {
        const TargetMatch matched = match(target);
        if (matched.kind == TargetMatch::Kind::found) {
            return TargetResolution::found(matched.elements.front());
        }
        return TargetResolution::refused(matched.refusal().value_or("Nothing on screen matches this step."));
    }
    const std::int64_t ref = *elementRef;
    const std::string number = "Element #" + std::to_string(ref);
    const auto element = std::find_if(elements.begin(), elements.end(),
                                      [&](const ScreenElement& candidate) { return candidate.ref == ref; });
    if (element == elements.end()) {
        return TargetResolution::refused(number + " isn't on screen now; read the screen again and pass a number from it.");
    }
    const auto found = candidates(target);
    const std::string description = targetDescription(target);
    if (target.index) {
        const std::int64_t index = *target.index;
        const std::string match = number + " isn't one this step allows: it names match " + std::to_string(index + 1) +
                                  " of " + description;
        if (index < 0 || static_cast<std::size_t>(index) >= found.size()) {
            return TargetResolution::refused(match + ", and only " + std::to_string(found.size()) +
                                             (found.size() == 1 ? " is" : " are") + " on screen.");
        }
        const ScreenElement& meant = found[static_cast<std::size_t>(index)];
        if (meant.ref == ref) {
            return TargetResolution::found(*element);
        }
        return TargetResolution::refused(match + ", which is #" + std::to_string(meant.ref) + ".");
    }
    if (std::any_of(found.begin(), found.end(), [&](const ScreenElement& candidate) { return candidate.ref == ref; })) {
        return TargetResolution::found(*element);
    }
    if (!element->enabled && sameKind(*element, target)) {
        return TargetResolution::refused(number + " is disabled.");
    }
    std::string listed;
    for (const auto& candidate : found) {
        listed += (listed.empty() ? "#" : ", #") + std::to_string(candidate.ref);
    }
    return TargetResolution::refused(number + " isn't one this step allows: it names " + description + " (" +
                                     (listed.empty() ? "none is on screen" : listed) + ").");
}

// MARK: Summaries

std::optional<ElementTarget> TutorialAction::elementTarget() const {
    switch (kind) {
    case Kind::click:
    case Kind::doubleClick:
    case Kind::scroll:
    case Kind::drag: return target;
    case Kind::type: return into;
    case Kind::key:
    case Kind::wait:
    case Kind::show:
    case Kind::focusApp: return std::nullopt;
    }
    return std::nullopt;
}

std::string TutorialAction::summary(const std::string& appName) const {
    switch (kind) {
    case Kind::click:
    case Kind::doubleClick: {
        std::string line = (kind == Kind::click ? "Click " : "Double-click ") + shortName(target.value_or(ElementTarget{}));
        if (at) {
            line += " at " + at->percentText();
        }
        return line;
    }
    case Kind::type: {
        std::string shown;
        bool breaks = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' || text[i] == '\n') {
                shown += "\u23CE";
                breaks = true;
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                    ++i;
                }
            } else {
                shown += text[i];
            }
        }
        std::string line = "Type \"" + shown + "\"";
        if (into) {
            line += " into " + shortName(*into);
        }
        if (breaks) {
            line += " (presses Return)";
        }
        return line;
    }
    case Kind::key: return "Press " + combo;
    case Kind::scroll: {
        std::string line = std::string("Scroll ") + (dy >= 0 ? "down" : "up") + " " +
                           TextRules::wholeNumber(std::abs(dy)) + " points";
        if (target) {
            line += " in " + shortName(*target);
        }
        return line;
    }
    case Kind::drag:
        return "Drag " + (target ? "in " + shortName(*target) : std::string("in the window")) + " from " +
               from.percentText() + " to " + to.percentText();
    case Kind::wait: {
        const double seconds = ms / 1000;
        const std::string number = std::isfinite(seconds) && std::trunc(seconds) == seconds && std::abs(seconds) < 1e15
                                       ? TextRules::wholeNumber(seconds)
                                       : TextRules::generalNumber(seconds);
        return "Wait " + number + " second" + (seconds == 1 ? "" : "s");
    }
    case Kind::show: return screen.described();
    case Kind::focusApp: return "Bring " + appName + " to the front";
    }
    return {};
}

}  // namespace tavrin
