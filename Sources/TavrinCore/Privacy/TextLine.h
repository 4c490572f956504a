#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// One line of recognised text in pixels of the picture that was read (origin top left).
struct TextLine {
    std::string text;
    Rect box;
    // One rectangle per user-perceived character of text; absent when the reader could not box every one.
    std::optional<std::vector<Rect>> charBoxes;

    static TextLine decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    bool operator==(const TextLine&) const = default;
};

}  // namespace tavrin
