#include "TavrinCore/Motion/MaskCanvasSpace.h"

namespace tavrin {

MaskCanvasSpace::MaskCanvasSpace(const Rect& content, const Rect01& c, Size size)
    : content(content),
      crop(c.x * size.width, c.y * size.height, c.width * size.width, c.height * size.height),
      recording(0, 0, size.width, size.height) {}

Size MaskCanvasSpace::scale() const {
    return {content.width() / std::max(1.0, crop.width()), content.height() / std::max(1.0, crop.height())};
}

Rect MaskCanvasSpace::viewRect(const Rect& r) const {
    const Size s = scale();
    return Rect(content.minX() + (r.minX() - crop.minX()) * s.width, content.minY() + (r.minY() - crop.minY()) * s.height,
                r.width() * s.width, r.height() * s.height);
}

Point MaskCanvasSpace::recordingPoint(Point p) const {
    const Size s = scale();
    return {crop.minX() + (p.x - content.minX()) / s.width, crop.minY() + (p.y - content.minY()) / s.height};
}

Size MaskCanvasSpace::recordingSize(Size v) const {
    const Size s = scale();
    return {v.width / s.width, v.height / s.height};
}

}  // namespace tavrin
