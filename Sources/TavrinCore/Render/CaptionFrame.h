#pragma once

#include <string>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The caption to draw at one moment; the compositor hands it to the caption renderer without reading it.
struct CaptionFrame {
    Rect box;
    double boxOpacity = 1;
    std::vector<std::string> words;
    std::string font;
    double weight = 0;
    bool isMaterial = false;
    bool isOutlined = false;
    double fontSize = 0;
    std::string color;
    std::string backgroundColor;

    bool operator==(const CaptionFrame&) const = default;
};

}  // namespace tavrin
