#include "TavrinCore/Motion/ZoomFrame.h"

namespace tavrin {

ZoomFrame ZoomFrame::lerp(const ZoomFrame& other, double u) const {
    const auto a = loupe.springValues();
    const auto b = other.loupe.springValues();
    std::array<double, LoupeState::springValueCount> mixed{};
    for (std::size_t i = 0; i < mixed.size(); ++i) {
        mixed[i] = a[i] + (b[i] - a[i]) * u;
    }
    return {screen.lerp(other.screen, u), backdrop.lerp(other.backdrop, u), LoupeState::fromSpringValues(mixed),
            zoomed + (other.zoomed - zoomed) * u, screenBlur + (other.screenBlur - screenBlur) * u};
}

}  // namespace tavrin
