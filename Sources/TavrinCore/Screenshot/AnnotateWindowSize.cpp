#include "TavrinCore/Screenshot/AnnotateWindowSize.h"

#include <algorithm>
#include <cmath>

namespace tavrin::AnnotateWindowSize {

Size content(Size document, double maxZoom, Size screen, double toolbarHeight, double margin, Size minimum,
             double screenFraction, double pixel) {
    const double dw = document.width;
    const double dh = document.height;
    if (!(dw > 0) || !(dh > 0)) {
        return minimum;
    }
    const double aw = screen.width * screenFraction - 2 * margin;
    const double ah = screen.height * screenFraction - toolbarHeight - margin;
    const double bw = minimum.width - 2 * margin;
    const double bh = minimum.height - toolbarHeight - margin;
    double zoom = std::min({aw / dw, ah / dh, maxZoom});
    if (zoom < 0) {
        zoom = 0;
    }
    const double slack = std::max({0.0, bw - zoom * dw, bh - zoom * dh});
    const auto inner = [slack](double least, double space, double scaled) {
        return std::max(std::min(std::max(least, space), scaled + slack), least);
    };
    Size size{inner(bw, aw, zoom * dw) + 2 * margin, inner(bh, ah, zoom * dh) + toolbarHeight + margin};
    if (pixel > 0) {
        size.width = std::round(size.width / pixel) * pixel;
        size.height = std::round(size.height / pixel) * pixel;
    }
    return size;
}

}  // namespace tavrin::AnnotateWindowSize
