#pragma once

#include <vector>

#include <QPainterPath>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// A laid-out text object in its own coordinates: origin at the top-left of the text box, y up, so the text
// lies below y = 0.
struct TextFrame {
    QPainterPath glyphs;
    std::vector<Rect> lines;
    double fontSize = 0;
    Rect bounds;
};

}  // namespace tavrin
