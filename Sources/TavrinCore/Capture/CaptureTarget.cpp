#include "TavrinCore/Capture/CaptureTarget.h"

namespace tavrin {

std::optional<CaptureTarget::AreaGeometry> CaptureTarget::areaGeometry(const Rect& area, const Rect& displayFrame,
                                                                       double minimumSide) {
    const Rect bounds = area.intersection(displayFrame).integral();
    if (bounds.isNull() || bounds.width() < minimumSide || bounds.height() < minimumSide) {
        return std::nullopt;
    }
    return AreaGeometry{bounds.offsetBy(-displayFrame.minX(), -displayFrame.minY()), bounds};
}

}  // namespace tavrin
