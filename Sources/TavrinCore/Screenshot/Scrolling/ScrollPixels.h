#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QImage>

#include "TavrinCore/Screenshot/Scrolling/ScrollAxis.h"

namespace tavrin {

// A frame's pixels for comparison: rows top to bottom, packed, four bytes a pixel (R, G, B, premultiplied A) in
// sRGB. Two pixels differ at a tolerance when any of R, G and B differ by more than it; alpha never counts.
struct ScrollPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;

    // None for an empty picture or one that cannot be converted.
    static std::optional<ScrollPixels> from(const QImage& image);

    int alongLength(ScrollAxis axis) const { return axis == ScrollAxis::vertical ? height : width; }
    int acrossLength(ScrollAxis axis) const { return axis == ScrollAxis::vertical ? width : height; }
    const std::uint8_t* at(int x, int y) const { return bytes.data() + (std::size_t(y) * std::size_t(width) + x) * 4; }
    // The pixel at an along and an across position.
    const std::uint8_t* atAlong(ScrollAxis axis, int along, int across) const {
        return axis == ScrollAxis::vertical ? at(across, along) : at(along, across);
    }
    static bool differ(const std::uint8_t* a, const std::uint8_t* b, int tolerance) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(a[c]) - int(b[c])) > tolerance) {
                return true;
            }
        }
        return false;
    }

    // The fraction of sampled pixel pairs (about samples × samples) that differ when next is laid over these
    // pixels moved by offset along the axis; stops early once more than limit × the samples differ. None when the
    // sizes differ, the offset is negative or fewer than 8 pixels overlap.
    std::optional<double> mismatch(const ScrollPixels& next, int offset, ScrollAxis axis, int samples, int tolerance,
                                   double limit) const;

    // The differing pairs on a grid of the steps over the overlap, counted until the count exceeds allowed.
    long countDiffering(const ScrollPixels& next, int offset, ScrollAxis axis, int alongStep, int acrossStep,
                        int tolerance, long allowed) const;

    bool operator==(const ScrollPixels&) const = default;
};

// A frame of a scrolling capture with its pixels.
struct ScrollFrame {
    QImage image;
    ScrollPixels pixels;

    static std::optional<ScrollFrame> from(const QImage& image);
};

}  // namespace tavrin
