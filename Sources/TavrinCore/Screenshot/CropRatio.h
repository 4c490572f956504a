#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// An aspect-ratio choice of the crop tool.
struct CropRatio {
    enum class Kind { freeform, custom, original, fixed };

    Kind kind = Kind::freeform;
    std::int64_t width = 0;   // custom and fixed
    std::int64_t height = 0;  // custom and fixed
    std::string fixedTitle;   // fixed

    static constexpr std::int64_t customMinimum = 1;
    static constexpr std::int64_t customMaximum = 99999;

    static CropRatio freeform() { return {}; }
    static CropRatio custom(std::int64_t width, std::int64_t height) { return {Kind::custom, width, height, {}}; }
    static CropRatio original() { return {Kind::original, 0, 0, {}}; }
    static CropRatio fixed(std::int64_t width, std::int64_t height, std::string title) {
        return {Kind::fixed, width, height, std::move(title)};
    }

    // The crop menu in order, and its fixed entries.
    static const std::array<CropRatio, 9>& menu();
    static std::array<CropRatio, 6> fixedRatios();

    std::string title() const;
    // The ratio as a width and a height; the image's own ratio in lowest terms for original; none for freeform.
    std::optional<Size> size(Size original) const;
    // The largest rectangle of the ratio inside the rectangle, sharing its centre.
    static Rect fitted(const Rect& rect, Size ratio);

    bool operator==(const CropRatio&) const = default;
};

}  // namespace tavrin
