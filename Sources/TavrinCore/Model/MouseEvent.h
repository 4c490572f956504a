#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// One pointer event of the mouse-moves or mouse-clicks log, in points of the global screen space.
struct MouseEvent {
    std::string type;
    double x = 0;
    double y = 0;
    double processTimeMs = 0;
    std::optional<double> unixTimeMs;
    std::optional<std::string> cursorId;
    std::optional<std::string> button;
    std::optional<std::vector<std::string>> activeModifiers;

    static constexpr std::string_view mouseMoved = "mouseMoved";
    static constexpr std::string_view mouseDragged = "mouseDragged";
    static constexpr std::string_view mouseDown = "mouseDown";
    static constexpr std::string_view mouseUp = "mouseUp";
    // The cursor a record without a cursor id stands for.
    static constexpr std::string_view defaultCursorId = "arrow";

    MouseEvent() = default;
    MouseEvent(std::string type, double x, double y, double processTimeMs,
               std::optional<double> unixTimeMs = std::nullopt, std::optional<std::string> cursorId = std::nullopt,
               std::optional<std::string> button = std::nullopt,
               std::optional<std::vector<std::string>> activeModifiers = std::nullopt)
        : type(std::move(type)),
          x(x),
          y(y),
          processTimeMs(processTimeMs),
          unixTimeMs(unixTimeMs),
          cursorId(std::move(cursorId)),
          button(std::move(button)),
          activeModifiers(std::move(activeModifiers)) {}

    // A button press: the type ends in "Down".
    bool isClick() const { return type.ends_with("Down"); }
    std::string_view cursorIdOrDefault() const { return cursorId ? std::string_view(*cursorId) : defaultCursorId; }

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("type", self.type);
        visit("x", self.x);
        visit("y", self.y);
        visit("processTimeMs", self.processTimeMs);
        visit("unixTimeMs", self.unixTimeMs);
        visit("cursorId", self.cursorId);
        visit("button", self.button);
        visit("activeModifiers", self.activeModifiers);
    }
    TAVRIN_JSON_FIELDS(MouseEvent)

    bool operator==(const MouseEvent&) const = default;
};

}  // namespace tavrin
