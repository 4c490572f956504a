#include "TavrinCore/Screenshot/CanvasExpansion.h"

#include <cmath>

namespace tavrin::CanvasExpansion {

namespace {

// The union of the rectangle with every object grown by the margin (images by nothing); null and unbounded
// object rectangles are passed over.
Rect withObjects(Rect area, const std::vector<ShotEditing::ObjectBox>& objects) {
    for (const auto& object : objects) {
        const Rect& r = object.rect;
        if (r.isNull() || !std::isfinite(r.width()) || !std::isfinite(r.height())) {
            continue;
        }
        const double grow = object.isImage ? 0 : margin;
        area = area.unionWith(r.insetBy(-grow, -grow));
    }
    return area;
}

}  // namespace

Rect expandedCrop(const std::optional<Rect>& current, Size imageSize, const std::vector<ShotEditing::ObjectBox>& objects) {
    return withObjects(current.value_or(Rect(0, 0, imageSize.width, imageSize.height)), objects);
}

Resolution resolve(const std::optional<Rect>& crop, const std::optional<Rect>& base, Size imageSize,
                   const std::vector<ShotEditing::ObjectBox>& objects) {
    const Rect whole(0, 0, imageSize.width, imageSize.height);
    const Rect own = base ? *base : crop.value_or(whole);
    const Rect grown = withObjects(own, objects);
    if (grown == own) {
        return {own == whole ? std::nullopt : std::optional(own), std::nullopt};
    }
    return {grown, own};
}

}  // namespace tavrin::CanvasExpansion
