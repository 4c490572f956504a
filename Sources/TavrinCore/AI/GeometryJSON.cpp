#include "TavrinCore/AI/GeometryJSON.h"

namespace tavrin::GeometryJSON {

namespace {

std::pair<double, double> pair(const JSONDecoder& decoder) {
    if (!decoder.tree().isArray()) {
        decoder.typeMismatch("Array");
    }
    return {decoder.element(0).decode<double>(), decoder.element(1).decode<double>()};
}

}  // namespace

JSONTree encode(Point point) { return JSONTree(JSONTree::Array{JSONTree(point.x), JSONTree(point.y)}); }

JSONTree encode(Size size) { return JSONTree(JSONTree::Array{JSONTree(size.width), JSONTree(size.height)}); }

JSONTree encode(const Rect& rect) { return JSONTree(JSONTree::Array{encode(rect.origin), encode(rect.size)}); }

Point point(const JSONDecoder& decoder) {
    const auto [x, y] = pair(decoder);
    return {x, y};
}

Size size(const JSONDecoder& decoder) {
    const auto [width, height] = pair(decoder);
    return {width, height};
}

Rect rect(const JSONDecoder& decoder) {
    if (!decoder.tree().isArray()) {
        decoder.typeMismatch("Array");
    }
    return Rect(point(decoder.element(0)), size(decoder.element(1)));
}

}  // namespace tavrin::GeometryJSON
