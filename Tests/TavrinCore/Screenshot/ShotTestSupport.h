#pragma once

#include <ostream>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Screenshot/ShotDocument.h"

// Readable failure messages for the screenshot values.
namespace tavrin {

inline void PrintTo(const ShotDocument& document, std::ostream* out) {
    try {
        *out << document.encodedJSON();
    } catch (const std::exception& error) {
        *out << "<unencodable document: " << error.what() << ">";
    }
}
inline void PrintTo(const ShotObject& object, std::ostream* out) {
    *out << JSONTree::data(object.encode(), false);
}
inline void PrintTo(const ShotGlobals& globals, std::ostream* out) {
    *out << JSONTree::data(globals.encode(), false);
}
inline void PrintTo(const Point& point, std::ostream* out) {
    *out << "(" << point.x << ", " << point.y << ")";
}
inline void PrintTo(const Size& size, std::ostream* out) {
    *out << size.width << " × " << size.height;
}
inline void PrintTo(const Rect& rect, std::ostream* out) {
    if (rect.isNull()) {
        *out << "null rect";
    } else {
        *out << "(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height() << ")";
    }
}

}  // namespace tavrin
