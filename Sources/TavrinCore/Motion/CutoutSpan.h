#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// The horizontal band of a camera frame that the person occupies, as fractions of the frame's width in the
// frame as displayed (not mirrored).
struct CutoutSpan {
    double minX01 = 0;
    double maxX01 = 1;

    // The span of the horizontally mirrored frame.
    CutoutSpan mirrored() const { return {1 - maxX01, 1 - minX01}; }

    // The camera rect, drawn aspect-filled with content of contentAspect (width ÷ height), moved sideways so that
    // the person's band sits at x01 across bounds (0: its left edge on bounds.minX, 1: its right edge on
    // bounds.maxX). The rect comes back unchanged when none of the band is visible in it.
    Rect placing(const Rect& rect, double contentAspect, const Rect& bounds, double x01) const;

    // The columns of a person matte (one byte per pixel, rows from the top, 255 = surely the person) whose mean
    // coverage is at least 4 %, from the first to the last; none for no such column or a matte too short.
    static std::optional<CutoutSpan> frameSpan(std::span<const std::uint8_t> mask, int width, int height);
    // The lower median of the left edges and the upper median of the right edges; none for no spans.
    static std::optional<CutoutSpan> combined(const std::vector<CutoutSpan>& spans);

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("minX01", self.minX01);
        visit("maxX01", self.maxX01);
    }
    TAVRIN_JSON_FIELDS(CutoutSpan)

    bool operator==(const CutoutSpan&) const = default;
};

}  // namespace tavrin
