#include "TavrinCore/Screenshot/AutoBalance.h"

#include <array>
#include <cstdlib>

#include "TavrinCore/Screenshot/EdgePixels.h"

namespace tavrin::AutoBalance {

namespace {

using Pixel = std::array<int, 3>;

Pixel pixelAt(const EdgePixels& pixels, int x, int y) {
    const std::uint8_t* p = pixels.at(x, y);
    return {p[0], p[1], p[2]};
}

bool matches(const Pixel& a, const Pixel& b) {
    return std::abs(a[0] - b[0]) <= 8 && std::abs(a[1] - b[1]) <= 8 && std::abs(a[2] - b[2]) <= 8;
}

// How many whole lines from one edge match the reference: columns when `columns`, else rows.
int uniformLines(const EdgePixels& pixels, bool columns, bool fromStart, const Pixel& reference, int limit) {
    const int across = columns ? pixels.height() : pixels.width();
    int count = 0;
    for (; count < limit; ++count) {
        const int line = fromStart ? count : (columns ? pixels.width() : pixels.height()) - 1 - count;
        for (int i = 0; i < across; ++i) {
            const Pixel p = columns ? pixelAt(pixels, line, i) : pixelAt(pixels, i, line);
            if (!matches(p, reference)) {
                return count;
            }
        }
    }
    return count;
}

struct Axis {
    bool balanced = false;
    double startInset = 0;  // left or top, in pixels
    double endInset = 0;    // right or bottom
    Pixel color{};
};

// One axis: the counts and references of its two sides, and the outermost line of each side.
Axis balanceAxis(const EdgePixels& pixels, bool columns, int startCount, int endCount, const Pixel& startReference,
                 const Pixel& endReference) {
    Axis axis;
    if (startCount == endCount) {
        return axis;
    }
    const bool startLarger = startCount > endCount;
    const int a = startLarger ? startCount : endCount;
    const int b = startLarger ? endCount : startCount;
    const Pixel c = startLarger ? startReference : endReference;
    const Pixel smallerReference = startLarger ? endReference : startReference;
    if (b == 0) {
        const int across = columns ? pixels.height() : pixels.width();
        const int outermost = startLarger ? (columns ? pixels.width() : pixels.height()) - 1 : 0;
        int matching = 0;
        for (int i = 0; i < across; ++i) {
            const Pixel p = columns ? pixelAt(pixels, outermost, i) : pixelAt(pixels, i, outermost);
            matching += matches(p, c) ? 1 : 0;
        }
        axis.balanced = matching >= 0.9 * across;
    } else {
        axis.balanced = matches(smallerReference, c);
    }
    if (axis.balanced) {
        (startLarger ? axis.endInset : axis.startInset) = a - b;
        axis.color = c;
    }
    return axis;
}

}  // namespace

Result measure(const QImage& image, const Rect& crop, double scale) {
    const auto pixels = EdgePixels::read(image, crop, scale);
    if (!pixels) {
        return {};
    }
    const int w = pixels->width();
    const int h = pixels->height();
    const Pixel topLeft = pixelAt(*pixels, 0, 0);
    const Pixel topRight = pixelAt(*pixels, w - 1, 0);
    const Pixel bottomLeft = pixelAt(*pixels, 0, h - 1);

    const int left = uniformLines(*pixels, true, true, topLeft, w);
    if (left == w) {
        return {};
    }
    const int right = uniformLines(*pixels, true, false, topRight, w - left);
    const int top = uniformLines(*pixels, false, true, topLeft, h);
    if (top == h) {
        return {};
    }
    const int bottom = uniformLines(*pixels, false, false, bottomLeft, h - top);

    const Axis horizontal = balanceAxis(*pixels, true, left, right, topLeft, topRight);
    const Axis vertical = balanceAxis(*pixels, false, top, bottom, topLeft, bottomLeft);
    if (!horizontal.balanced && !vertical.balanced) {
        return {};
    }
    Pixel color = horizontal.balanced ? horizontal.color : vertical.color;
    if (horizontal.balanced && vertical.balanced) {
        const double horizontalLargest = std::max(horizontal.startInset, horizontal.endInset);
        const double verticalDifference = std::max(vertical.startInset, vertical.endInset);
        color = horizontalLargest < verticalDifference ? vertical.color : horizontal.color;
    }
    Result result;
    result.insets = {vertical.startInset / scale, horizontal.startInset / scale, vertical.endInset / scale,
                     horizontal.endInset / scale};
    result.color = ShotColor{color[0] / 255.0, color[1] / 255.0, color[2] / 255.0, 1};
    return result;
}

ShotInsets insets(const QImage& image, const Rect& crop, double scale) { return measure(image, crop, scale).insets; }

}  // namespace tavrin::AutoBalance
