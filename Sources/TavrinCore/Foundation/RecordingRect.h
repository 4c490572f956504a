#pragma once

#include <cstddef>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Foundation/RectFields.h"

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

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        rectFields(self, visit);
    }
    TAVRIN_JSON_FIELDS(RecordingRect)

    bool operator==(const RecordingRect&) const = default;
};

struct RecordingRectHash {
    std::size_t operator()(const RecordingRect& rect) const;
};

}  // namespace tavrin
