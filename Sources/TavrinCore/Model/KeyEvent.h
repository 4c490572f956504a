#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// One key event of the key-strokes log. `character` is what the user typed: it is never written to a log or
// put into an error message.
struct KeyEvent {
    std::string type;
    std::optional<std::string> character;
    double processTimeMs = 0;
    std::optional<double> unixTimeMs;
    std::optional<bool> isARepeat;
    std::optional<std::vector<std::string>> activeModifiers;

    static constexpr std::string_view keyDown = "keyDown";
    static constexpr std::string_view keyUp = "keyUp";

    // Every type but "keyDown" is a release.
    bool isPress() const { return type == keyDown; }

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("type", self.type);
        visit("character", self.character);
        visit("processTimeMs", self.processTimeMs);
        visit("unixTimeMs", self.unixTimeMs);
        visit("isARepeat", self.isARepeat);
        visit("activeModifiers", self.activeModifiers);
    }
    TAVRIN_JSON_FIELDS(KeyEvent)

    bool operator==(const KeyEvent&) const = default;
};

}  // namespace tavrin
