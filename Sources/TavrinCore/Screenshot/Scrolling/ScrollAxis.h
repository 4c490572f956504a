#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tavrin {

// The direction a scrolling capture follows. "Along" is this direction (rows for vertical), "across" the other.
enum class ScrollAxis { vertical, horizontal };

namespace ScrollAxes {

// Vertical first: sessions build their trackers in this order.
inline constexpr std::array<ScrollAxis, 2> all{ScrollAxis::vertical, ScrollAxis::horizontal};

constexpr std::string_view text(ScrollAxis axis) {
    return axis == ScrollAxis::vertical ? "vertical" : "horizontal";
}

constexpr std::optional<ScrollAxis> fromText(std::string_view text) {
    if (text == "vertical") {
        return ScrollAxis::vertical;
    }
    if (text == "horizontal") {
        return ScrollAxis::horizontal;
    }
    return std::nullopt;
}

}  // namespace ScrollAxes

}  // namespace tavrin
