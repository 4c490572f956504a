#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// What to record: a display (absent id: the main one), a window, an area in screen points, or the windows of the
// apps the start call names on a display.
struct AIRecordTarget {
    enum class Kind { display, window, area, apps };

    Kind kind = Kind::display;
    std::optional<std::uint32_t> displayID;  // display, apps
    std::uint32_t windowID = 0;              // window
    double x = 0, y = 0, width = 0, height = 0;  // area

    static AIRecordTarget display(std::optional<std::uint32_t> id) { return {Kind::display, id}; }
    static AIRecordTarget window(std::uint32_t id) { return {Kind::window, std::nullopt, id}; }
    static AIRecordTarget area(double x, double y, double width, double height) {
        return {Kind::area, std::nullopt, 0, x, y, width, height};
    }
    static AIRecordTarget apps(std::optional<std::uint32_t> display) { return {Kind::apps, display}; }

    // {"display": {"id": 1}}, {"window": {"id": 4242}}, {"area": {"x": …}}, {"apps": {"display": 1}}.
    static constexpr std::array<std::string_view, 4> jsonCaseNames{"display", "window", "area", "apps"};
    static constexpr bool jsonNullNamesType = true;
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        using jsonfields::inCases;
        visit("id", self.displayID, inCases(Kind::display));
        visit("id", self.windowID, inCases(Kind::window));
        visit("x", self.x, inCases(Kind::area));
        visit("y", self.y, inCases(Kind::area));
        visit("width", self.width, inCases(Kind::area));
        visit("height", self.height, inCases(Kind::area));
        visit("display", self.displayID, inCases(Kind::apps));
    }
    TAVRIN_JSON_CASES(AIRecordTarget)
    bool operator==(const AIRecordTarget&) const = default;
};

}  // namespace tavrin
