#include "TavrinCore/Screenshot/ZoomRules.h"

#include <algorithm>
#include <cmath>

namespace tavrin::ZoomRules {

double clamp(double zoom) {
    const double value = std::clamp(zoom, minimum, maximum);
    return std::abs(1 - value) < 0.1 ? 1 : value;
}

double fit(Size document, Size viewport, bool allowUpscale, bool edgeToEdge) {
    if (!(document.width > 0) || !(document.height > 0)) {
        return 1;
    }
    const double mw = edgeToEdge ? 0 : 1;
    const double mh = edgeToEdge ? 0 : 2;
    const double fw = std::max(1.0, viewport.width - mw) / document.width;
    const double fh = std::max(1.0, viewport.height - mh) / document.height;
    return std::min({fw, fh, allowUpscale ? maximum : 1.0});
}

}  // namespace tavrin::ZoomRules
