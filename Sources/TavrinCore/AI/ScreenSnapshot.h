#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/GeometryCoding.h"
#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {
struct ElementTarget;
}

namespace tavrin {

// One element of a screen read, numbered for the AI; frames are in screen points.
struct ScreenElement {
    std::int64_t ref = 0;
    std::string role;
    std::string title;
    std::optional<std::string> value;
    Rect frame;
    bool enabled = true;
    bool focused = false;

    static constexpr bool jsonNullNamesType = true;
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("ref", self.ref);
        visit("role", self.role);
        visit("title", self.title);
        visit("value", self.value);
        visit("frame", self.frame);
        visit("enabled", self.enabled);
        visit("focused", self.focused);
    }
    TAVRIN_JSON_FIELDS(ScreenElement)
    bool operator==(const ScreenElement&) const = default;

    // The plain word for an accessibility role ("AXButton" is button, "AXRadioButton" in a tab group is tab);
    // the subrole never changes it.
    static std::string plainRole(std::string_view axRole, const std::optional<std::string>& subrole,
                                 const std::optional<std::string>& parentRole);
    // The title on one line with single spaces, cut to 80 characters and "…".
    std::string displayTitle() const;
};

// What a step's target names on a screen read: one element, nothing usable, or several.
struct TargetMatch {
    enum class Kind { found, notFound, ambiguous };

    Kind kind = Kind::notFound;
    std::vector<ScreenElement> elements;  // found: the one; ambiguous: two or more
    std::string message;                  // notFound

    static TargetMatch found(ScreenElement element) { return {Kind::found, {std::move(element)}, {}}; }
    static TargetMatch notFound(std::string message) { return {Kind::notFound, {}, std::move(message)}; }
    static TargetMatch ambiguous(std::vector<ScreenElement> elements) { return {Kind::ambiguous, std::move(elements), {}}; }

    // The sentence for the agent; absent for found.
    std::optional<std::string> refusal() const;
    bool operator==(const TargetMatch&) const = default;
};

// A step target resolved on a screen read: the element, or the sentence that says why not.
struct TargetResolution {
    enum class Kind { found, refused };

    Kind kind = Kind::refused;
    ScreenElement element;  // found
    std::string message;    // refused

    static TargetResolution found(ScreenElement element) { return {Kind::found, std::move(element), {}}; }
    static TargetResolution refused(std::string message) { return {Kind::refused, {}, std::move(message)}; }
    bool operator==(const TargetResolution&) const = default;
};

// One read of the taught app's window: its app, title and frame and the numbered elements on it.
struct ScreenSnapshot {
    std::string appName;
    std::string windowTitle;
    Rect windowFrame;
    std::vector<ScreenElement> elements;
    std::optional<std::string> partialReason;
    std::optional<std::string> note;

    static constexpr bool jsonNullNamesType = true;
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("appName", self.appName);
        visit("windowTitle", self.windowTitle);
        visit("windowFrame", self.windowFrame);
        visit("elements", self.elements);
        visit("partialReason", self.partialReason);
        visit("note", self.note);
    }
    TAVRIN_JSON_FIELDS(ScreenSnapshot)
    bool operator==(const ScreenSnapshot&) const = default;

    static constexpr std::string_view positionsNote =
        "Positions are screen points (the centre of each element), not screenshot pixels.";
    static constexpr std::string_view framesNote =
        "Frames are x,y,width,height in the same screen points; a screenshot's blur and crop rectangles use them.";

    // The element list the agent reads: notes, one line for each of the first `limit` elements, then what was
    // left out, the partial reason and the note.
    std::string describe(std::int64_t limit, bool frames) const;
    // x,y,width,height of the normalised rectangle, rounded.
    static std::string frameText(const Rect& rect);
    // Where an element with this frame is clicked: its centre.
    static Point clickPoint(const Rect& rect);

    // The enabled elements the target's role and title name, in list order; the index is not applied.
    std::vector<ScreenElement> candidates(const ElementTarget& target) const;
    TargetMatch match(const ElementTarget& target) const;
    // The element a step acts on, by the agent's element number when given, else by the target alone.
    TargetResolution resolve(const ElementTarget& target, std::optional<std::int64_t> elementRef) const;
};

}  // namespace tavrin
