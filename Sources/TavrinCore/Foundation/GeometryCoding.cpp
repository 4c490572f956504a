#include "TavrinCore/Foundation/GeometryCoding.h"

namespace tavrin::GeometryCoding {

namespace {

// Two numbers at the start of an array; later elements are ignored.
std::pair<double, double> pair(const JSONDecoder& decoder) {
    if (!decoder.tree().isArray()) {
        decoder.typeMismatch("Array");
    }
    return {decoder.element(0).decode<double>(), decoder.element(1).decode<double>()};
}

}  // namespace

Point decodePoint(const JSONDecoder& decoder) {
    const auto [x, y] = pair(decoder);
    return {x, y};
}

Size decodeSize(const JSONDecoder& decoder) {
    const auto [width, height] = pair(decoder);
    return {width, height};
}

Rect decodeRect(const JSONDecoder& decoder) {
    if (!decoder.tree().isArray()) {
        decoder.typeMismatch("Array");
    }
    return Rect(decodePoint(decoder.element(0)), decodeSize(decoder.element(1)));
}

JSONTree encode(Point point) { return JSONTree(JSONTree::Array{point.x, point.y}); }

JSONTree encode(Size size) { return JSONTree(JSONTree::Array{size.width, size.height}); }

JSONTree encode(const Rect& rect) { return JSONTree(JSONTree::Array{encode(rect.origin), encode(rect.size)}); }

}  // namespace tavrin::GeometryCoding
