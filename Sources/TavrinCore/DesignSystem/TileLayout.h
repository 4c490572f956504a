#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// Sizes and choices of the tile picker and its tiles.
namespace TileLayout {

// The outline of an aspect-ratio icon: the sides scaled by 18 ÷ max(1, width, height).
Size ratioOutline(double width, double height);

// The option whose summary the caption shows: the first whose value equals the hovered one while a tile is
// hovered, else the first equal to the selection; absent when none matches.
template <class Value>
std::optional<std::size_t> captioned(std::span<const Value> values, const std::optional<Value>& hovered,
                                     const std::optional<Value>& selection) {
    const std::optional<Value>& wanted = hovered ? hovered : selection;
    if (!wanted) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] == *wanted) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace TileLayout

}  // namespace tavrin
