#include "TavrinCore/Controls/SizePresets.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

const std::vector<Size>& SizePresets::common() {
    static const std::vector<Size> sizes = {{1280, 720}, {1920, 1080}, {2560, 1440}};
    return sizes;
}

const std::vector<SizePresetGroup>& SizePresets::groups() {
    static const std::vector<SizePresetGroup> all = {
        {"16:9 Landscape", {16, 9}, {{1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}}},
        {"16:10",
         {16, 10},
         {{640, 400}, {800, 500}, {1024, 640}, {1280, 800}, {1440, 900}, {1680, 1050}, {1920, 1200}, {2560, 1600}}},
        {"4:3", {4, 3}, {{640, 480}, {800, 600}, {1024, 768}, {1280, 960}, {1600, 1200}}},
        {"1:1 Square", {1, 1}, {{640, 640}, {800, 800}, {1024, 1024}, {1280, 1280}, {1600, 1600}}},
        {"9:16 Portrait", {9, 16}, {{720, 1280}, {900, 1600}, {1080, 1920}, {1440, 2560}}},
    };
    return all;
}

Size SizePresets::fit(Size ratio, Size bound) {
    const double scale = std::min(bound.height / ratio.height, bound.width / ratio.width);
    return {std::max(1.0, std::floor(scale * ratio.width)), std::max(1.0, std::floor(scale * ratio.height))};
}

bool SizePresets::fits(Size size, Size bound) { return size.width <= bound.width && size.height <= bound.height; }

Rect SizePresets::place(Size size, Point around, const Rect& bounds) {
    const double width = std::min(std::max(size.width, 1.0), bounds.width());
    const double height = std::min(std::max(size.height, 1.0), bounds.height());
    double x = around.x - width / 2;
    double y = around.y - height / 2;
    x = std::min(bounds.maxX() - width, std::max(bounds.minX(), x));
    y = std::min(bounds.maxY() - height, std::max(bounds.minY(), y));
    return Rect(x, y, width, height).integral();
}

}  // namespace tavrin
