#include "TavrinCore/Picker/AreaSizeValues.h"

#include <charconv>
#include <cmath>

#include "TavrinCore/Controls/SizePresets.h"

namespace tavrin::AreaSizeValues {

std::string fieldText(double value) {
    if (!std::isfinite(value)) {
        return "0";
    }
    const double whole = std::trunc(value);
    if (std::abs(whole) >= 1e15) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, whole, std::chars_format::fixed, 0);
        return std::string(buffer, result.ptr);
    }
    return std::to_string(static_cast<long long>(whole));
}

std::optional<double> typedNumber(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-' || text.front() == '+') {
            return std::nullopt;
        }
    }
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large to hold: as far as the number's sign goes.
        value = text.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    } else if (result.ec != std::errc()) {
        return std::nullopt;
    }
    if (result.ptr != text.data() + text.size() || std::isnan(value)) {
        return std::nullopt;
    }
    return value;
}

Point position(const Rect& area, const Rect& displayBounds) {
    return {area.minX() - displayBounds.minX(), area.minY() - displayBounds.minY()};
}

Rect resized(const Rect& area, Size size, const Rect& displayBounds) {
    return SizePresets::place(size, Point{area.midX(), area.midY()}, displayBounds);
}

}  // namespace tavrin::AreaSizeValues
