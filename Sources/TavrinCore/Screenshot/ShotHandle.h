#pragma once

#include <cstdint>

namespace tavrin {

// An edit handle of an annotation object. Corner indices run clockwise from the top-left corner (even indices
// are corners, odd ones edge midpoints) and are taken modulo 8.
struct ShotHandle {
    enum class Kind { start, end, control, corner, textLeft, textRight, textScale };

    Kind kind = Kind::start;
    std::int64_t index = 0;  // corner only

    static constexpr ShotHandle start() { return {Kind::start, 0}; }
    static constexpr ShotHandle end() { return {Kind::end, 0}; }
    static constexpr ShotHandle control() { return {Kind::control, 0}; }
    static constexpr ShotHandle corner(std::int64_t index) { return {Kind::corner, index}; }
    static constexpr ShotHandle textLeft() { return {Kind::textLeft, 0}; }
    static constexpr ShotHandle textRight() { return {Kind::textRight, 0}; }
    static constexpr ShotHandle textScale() { return {Kind::textScale, 0}; }

    bool operator==(const ShotHandle&) const = default;
};

}  // namespace tavrin
