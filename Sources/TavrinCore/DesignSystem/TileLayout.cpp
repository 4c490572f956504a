#include "TavrinCore/DesignSystem/TileLayout.h"

#include <algorithm>

namespace tavrin::TileLayout {

Size ratioOutline(double width, double height) {
    const double scale = 18 / std::max({1.0, width, height});
    return {width * scale, height * scale};
}

}  // namespace tavrin::TileLayout
