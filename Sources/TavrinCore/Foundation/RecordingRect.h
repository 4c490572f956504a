#pragma once

#include <cstddef>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// A rectangle in the pixels of the screen recording; fields are stored as given.
struct RecordingRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    RecordingRect() = default;
    RecordingRect(double x, double y, double width, double height) : x(x), y(y), width(width), height(height) {}
    // Standardised: smallest corner and absolute extents.
    explicit RecordingRect(const Rect& rect);

    Rect cgRect() const { return Rect(x, y, width, height); }

    static RecordingRect decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    bool operator==(const RecordingRect&) const = default;
};

struct RecordingRectHash {
    std::size_t operator()(const RecordingRect& rect) const;
};

}  // namespace tavrin
