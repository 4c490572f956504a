#include "TavrinCore/Screenshot/CropRatio.h"

#include <cmath>
#include <numeric>

namespace tavrin {

const std::array<CropRatio, 9>& CropRatio::menu() {
    static const std::array<CropRatio, 9> entries{
        freeform(),
        custom(16, 9),
        original(),
        fixed(1, 1, "1 : 1 (Square)"),
        fixed(5, 4, "5 : 4 (10 : 8)"),
        fixed(7, 5, "7 : 5"),
        fixed(4, 3, "4 : 3"),
        fixed(3, 2, "3 : 2 (6 : 4)"),
        fixed(16, 9, "16 : 9"),
    };
    return entries;
}

std::array<CropRatio, 6> CropRatio::fixedRatios() {
    const auto& all = menu();
    return {all[3], all[4], all[5], all[6], all[7], all[8]};
}

std::string CropRatio::title() const {
    switch (kind) {
    case Kind::freeform: return "Freeform";
    case Kind::custom: return "Custom";
    case Kind::original: return "Original Ratio";
    case Kind::fixed: return fixedTitle;
    }
    return {};
}

std::optional<Size> CropRatio::size(Size original) const {
    switch (kind) {
    case Kind::freeform: return std::nullopt;
    case Kind::custom:
    case Kind::fixed: return Size{static_cast<double>(width), static_cast<double>(height)};
    case Kind::original: break;
    }
    const double w = std::round(original.width);
    const double h = std::round(original.height);
    // Sizes beyond what a whole number can hold have no ratio in lowest terms.
    constexpr double largest = 9007199254740992.0;
    if (!(w > 0) || !(h > 0) || w > largest || h > largest) {
        return std::nullopt;
    }
    const auto a = static_cast<std::int64_t>(w);
    const auto b = static_cast<std::int64_t>(h);
    const std::int64_t divisor = std::gcd(a, b);
    return Size{static_cast<double>(a / divisor), static_cast<double>(b / divisor)};
}

Rect CropRatio::fitted(const Rect& rect, Size ratio) {
    if (!(ratio.width > 0 && ratio.height > 0)) {
        return rect;
    }
    double width = rect.width();
    double height = width * ratio.height / ratio.width;
    if (height > rect.height()) {
        height = rect.height();
        width = ratio.width * height / ratio.height;
    }
    return Rect(rect.midX() - width / 2, rect.midY() - height / 2, width, height);
}

}  // namespace tavrin
