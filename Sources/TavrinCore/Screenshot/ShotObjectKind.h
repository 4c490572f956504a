#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace tavrin {

// The fourteen annotation kinds; the JSON text of each is its name.
enum class ShotObjectKind {
    generic,
    rectangle,
    filledRectangle,
    ellipse,
    line,
    arrow,
    text,
    pixelate,
    spotlight,
    counter,
    draw,
    drawHighlight,
    image,
    loupe
};

// The properties of an object's "properties" that some kind writes ("id" is written for every kind).
enum class ShotObjectKey {
    color,
    thickness,
    startPoint,
    endPoint,
    controlPoint,
    fontSize,
    position,
    width,
    text,
    textStyle,
    shape,
    image,
    inverseDirection,
    style,
    id,
    number,
    bezierPath,
    arrowStyle,
    ratio,
    multiplyBlendingMode,
    zoom,
    lineStyle
};

namespace ShotObjectKinds {

inline constexpr std::array allCases{
    ShotObjectKind::generic,   ShotObjectKind::rectangle, ShotObjectKind::filledRectangle, ShotObjectKind::ellipse,
    ShotObjectKind::line,      ShotObjectKind::arrow,     ShotObjectKind::text,            ShotObjectKind::pixelate,
    ShotObjectKind::spotlight, ShotObjectKind::counter,   ShotObjectKind::draw,            ShotObjectKind::drawHighlight,
    ShotObjectKind::image,     ShotObjectKind::loupe};

std::string_view name(ShotObjectKind kind);
// The kind whose name is exactly the text.
std::optional<ShotObjectKind> fromName(std::string_view text);
// The property keys the kind writes, in order ("id" is written for every kind and is in no list).
std::span<const ShotObjectKey> keys(ShotObjectKind kind);
// Whether the kind writes the property.
bool writes(ShotObjectKind kind, ShotObjectKey key);

}  // namespace ShotObjectKinds

}  // namespace tavrin
