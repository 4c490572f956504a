#pragma once

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// JSON forms of geometry shared by the screenshot model, screen reads and private-information records: points
// [x, y], sizes [width, height], rectangles [[x, y], [width, height]].
namespace GeometryCoding {

Point decodePoint(const JSONDecoder& decoder);
Size decodeSize(const JSONDecoder& decoder);
Rect decodeRect(const JSONDecoder& decoder);
JSONTree encode(Point point);
JSONTree encode(Size size);
JSONTree encode(const Rect& rect);

}  // namespace GeometryCoding

// Geometry in JSON takes its array form. A null is read as the wrong kind of value, as any other non-array is.
template <>
inline constexpr bool jsonCodingReadsNull<Point> = true;
template <>
inline constexpr bool jsonCodingReadsNull<Size> = true;
template <>
inline constexpr bool jsonCodingReadsNull<Rect> = true;

template <>
struct JSONCoding<Point> {
    static Point decode(const JSONDecoder& decoder) { return GeometryCoding::decodePoint(decoder); }
    static JSONTree encode(Point value) { return GeometryCoding::encode(value); }
};

template <>
struct JSONCoding<Size> {
    static Size decode(const JSONDecoder& decoder) { return GeometryCoding::decodeSize(decoder); }
    static JSONTree encode(Size value) { return GeometryCoding::encode(value); }
};

template <>
struct JSONCoding<Rect> {
    static Rect decode(const JSONDecoder& decoder) { return GeometryCoding::decodeRect(decoder); }
    static JSONTree encode(const Rect& value) { return GeometryCoding::encode(value); }
};

}  // namespace tavrin
