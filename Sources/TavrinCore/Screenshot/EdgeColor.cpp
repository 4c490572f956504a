#include "TavrinCore/Screenshot/EdgeColor.h"

#include <vector>

#include "TavrinCore/Screenshot/EdgePixels.h"

namespace tavrin::EdgeColor {

namespace {

struct Bucket {
    std::int64_t count = 0;
    std::int64_t red = 0;
    std::int64_t green = 0;
    std::int64_t blue = 0;
};

}  // namespace

std::optional<ShotColor> dominant(const QImage& image, const Rect& crop, double scale) {
    const auto pixels = EdgePixels::read(image, crop, scale);
    if (!pixels) {
        return std::nullopt;
    }
    const int w = pixels->width();
    const int h = pixels->height();
    std::vector<Bucket> buckets(1 << 15);
    const auto visit = [&](int x, int y) {
        const std::uint8_t* p = pixels->at(x, y);
        if (p[3] != 255) {
            return;
        }
        Bucket& bucket = buckets[static_cast<std::size_t>((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3))];
        ++bucket.count;
        bucket.red += p[0];
        bucket.green += p[1];
        bucket.blue += p[2];
    };
    for (int x = 0; x < w; ++x) {
        visit(x, 0);
        visit(x, h - 1);
    }
    for (int y = 1; y < h - 1; ++y) {
        visit(0, y);
        visit(w - 1, y);
    }
    // Among equal counts the lowest key wins.
    const Bucket* best = &buckets[0];
    for (const Bucket& bucket : buckets) {
        if (bucket.count > best->count) {
            best = &bucket;
        }
    }
    const double total = 2.0 * w + 2.0 * h - 4;
    if (best->count == 0 || best->count < total * 0.5) {
        return std::nullopt;
    }
    const double divisor = static_cast<double>(best->count) * 255;
    return ShotColor{best->red / divisor, best->green / divisor, best->blue / divisor, 1};
}

}  // namespace tavrin::EdgeColor
