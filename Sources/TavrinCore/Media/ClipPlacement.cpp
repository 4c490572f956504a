#include "TavrinCore/Media/ClipPlacement.h"

#include <algorithm>
#include <cmath>

namespace tavrin::ClipPlacement {

Rect target(Size videoSize, const Rect01& crop) {
    return Rect(crop.x * videoSize.width, crop.y * videoSize.height, crop.width * videoSize.width,
                crop.height * videoSize.height);
}

AffineTransform transform(const Rect& source, const Rect& target, ClipFit fit) {
    const Rect s = source.standardized();
    const Rect t = target.standardized();
    if (!(s.width() > 0) || !(s.height() > 0)) {
        return AffineTransform::identity();
    }
    const double sx = t.width() / s.width();
    const double sy = t.height() / s.height();
    const double scale = fit == ClipFit::fit ? std::min(sx, sy) : std::max(sx, sy);
    const double dx = t.minX() + (t.width() - s.width() * scale) * 0.5;
    const double dy = t.minY() + (t.height() - s.height() * scale) * 0.5;
    return AffineTransform::translation(-s.minX(), -s.minY())
        .then(AffineTransform::scale(scale, scale))
        .then(AffineTransform::translation(dx, dy));
}

AffineTransform orientation(Size natural, const AffineTransform& preferred) {
    const Rect box = preferred.apply(Rect(0, 0, natural.width, natural.height));
    return preferred.then(AffineTransform::translation(-box.minX(), -box.minY()));
}

AffineTransform transform(Size natural, const AffineTransform& preferred, const std::optional<Rect>& source,
                          const Rect& target, ClipFit fit) {
    const Rect whole = displayRect(natural, preferred);
    return orientation(natural, preferred).then(transform(source.value_or(whole), target, fit));
}

Rect naturalRect(const Rect& rect, Size natural, const AffineTransform& preferred) {
    const auto inverse = orientation(natural, preferred).inverted();
    if (!inverse) {
        return rect.standardized();
    }
    return inverse->apply(rect.standardized()).standardized();
}

Rect displayRect(Size size, const AffineTransform& transform) {
    const Rect box = transform.apply(Rect(0, 0, size.width, size.height));
    return Rect(0, 0, std::fabs(box.width()), std::fabs(box.height()));
}

}  // namespace tavrin::ClipPlacement
