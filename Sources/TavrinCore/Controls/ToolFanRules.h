#pragma once

#include <optional>

#include "TavrinCore/Controls/ToolWheelGeometry.h"

namespace tavrin {

// The tool fan's rules beyond the wheel's geometry: where it opens, what keeps it open, and the sizes of its
// ring and petals in each state. The view is 560 × 560 points with the fan's centre at (280, 280), y downward.
namespace ToolFanRules {

inline constexpr double viewSide = 560;
inline constexpr Point center{280, 280};
inline constexpr double centerInset = 24.32;
inline constexpr double keepOpenRadius = 153.92;
inline constexpr double centerDiscRadius = 28;
inline constexpr double arcSlack = 28;
inline constexpr double controlMargin = 8;
inline constexpr double hoverDelaySeconds = 0.15;
inline constexpr double outsideSeconds = 0.12;
inline constexpr double closeSeconds = 0.2;
inline constexpr double nameTagDistance = 131.92;

// The fan's centre for a control rectangle in screen coordinates (y upward): on the control's centre line,
// inset from the edge that faces the arc.
Point fanCenter(const Rect& control, const ToolWheelGeometry::Arc& arc);
// The control's centre relative to the fan centre, in view coordinates (y downward).
Size origin(const Rect& control, Point fanCenter);
// Whether a view point keeps the fan open, apart from the control margin: the centre disc, or within the
// keep-open radius and along the arc with 28 points of slack at either end.
bool keepsOpen(Point p, const ToolWheelGeometry::Arc& arc);

// The sizes the fan draws with.
enum class Phase { collapsed, expanded, closing };
struct Sizes {
    double petalGap = 0;
    double petalInner = 0;
    double petalOuter = 0;
    double ringInner = 0;
    double ringOuter = 0;
    double offsetScale = 0;  // of `origin`
    bool operator==(const Sizes&) const = default;
};
Sizes sizes(Phase phase);
// The centre of the name tag of a petal at the angle for a tag of the size.
Point nameTagCenter(double angle, Size tag);

// Counts how long the pointer has stayed outside the fan's region; tells when the fan should close.
class OutsideClock {
public:
    void reset() { since_.reset(); }
    // Gives true when the pointer has been outside for at least 0.12 s.
    bool update(bool inside, double nowSeconds);

private:
    std::optional<double> since_;
};

}  // namespace ToolFanRules

}  // namespace tavrin
