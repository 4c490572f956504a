#include "TavrinCore/Foundation/RecordingRect.h"

#include "TavrinCore/Foundation/HashCombine.h"

namespace tavrin {

RecordingRect::RecordingRect(const Rect& rect) {
    const Rect r = rect.standardized();
    x = r.origin.x;
    y = r.origin.y;
    width = r.size.width;
    height = r.size.height;
}

std::size_t RecordingRectHash::operator()(const RecordingRect& rect) const {
    std::size_t seed = 0;
    hashCombine(seed, rect.x);
    hashCombine(seed, rect.y);
    hashCombine(seed, rect.width);
    hashCombine(seed, rect.height);
    return seed;
}

}  // namespace tavrin
