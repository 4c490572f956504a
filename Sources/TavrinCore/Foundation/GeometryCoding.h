#pragma once

#include <optional>
#include <string_view>
#include <type_traits>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// JSON forms of geometry shared by the screenshot model, screen reads and private-information records: points
// [x, y], sizes [width, height], rectangles [[x, y], [width, height]], and the lenient per-property reading that
// drops a malformed value.
namespace GeometryCoding {

Point decodePoint(const JSONDecoder& decoder);
Size decodeSize(const JSONDecoder& decoder);
Rect decodeRect(const JSONDecoder& decoder);
JSONTree encode(Point point);
JSONTree encode(Size size);
JSONTree encode(const Rect& rect);

// The value under the key as the reader reads it; absent when the key is missing, null, or fails to read.
template <class Read>
auto lenient(const JSONDecoder& decoder, std::string_view key, Read read)
    -> std::optional<std::decay_t<decltype(read(decoder))>> {
    if (!decoder.hasValue(key)) {
        return std::nullopt;
    }
    try {
        return read(decoder.member(key));
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

template <class T>
std::optional<T> lenient(const JSONDecoder& decoder, std::string_view key) {
    return lenient(decoder, key, [](const JSONDecoder& member) { return member.decode<T>(); });
}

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
