#pragma once

#include <string>
#include <vector>

#include "TavrinCore/Captions/CaptionFont.h"
#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The captions of one frame in caption stage units (origin top left, y down): the box, the words and their
// style, as the caption renderer draws them.
struct CaptionFrame {
    struct Word {
        // The caption word's text, leading space included.
        std::string text;
        Rect rect;
        double opacity = 0;
        bool operator==(const Word&) const = default;
    };

    Rect box;
    double boxOpacity = 0;
    std::vector<Word> words;
    CaptionFont font;
    CaptionTextWeight weight = CaptionTextWeight::regular;
    // The box style is "material": a frosted box.
    bool isMaterial = false;
    // The box style is "outline": no box, outlined words.
    bool isOutlined = false;
    double fontSize = 0;
    // Colour text of the words.
    std::string color;
    // Colour text of the box, or of the outline in the outline style.
    std::string backgroundColor;

    bool operator==(const CaptionFrame&) const = default;
};

}  // namespace tavrin
