#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/GeometryCoding.h"
#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// One line of recognised text in pixels of the picture that was read (origin top left).
struct TextLine {
    std::string text;
    Rect box;
    // One rectangle per user-perceived character of text; absent when the reader could not box every one.
    std::optional<std::vector<Rect>> charBoxes;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("text", self.text);
        visit("box", self.box);
        visit("charBoxes", self.charBoxes);
    }
    TAVRIN_JSON_FIELDS(TextLine)

    bool operator==(const TextLine&) const = default;
};

}  // namespace tavrin
