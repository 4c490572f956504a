#pragma once

#include <array>
#include <vector>

#include <QRect>

#include "TavrinCore/Screenshot/Scrolling/ScrollAxis.h"
#include "TavrinCore/Screenshot/Scrolling/ScrollPixels.h"

namespace tavrin {

// Learns which 16 × 16 cells of the compared frame area stay put while the content scrolls (sticky headers and
// footers, floating buttons, the scroll bar), from consecutive matched frames. Coordinates are frame pixels with
// the origin at the top-left, y down. The three outermost cell lines on the trailing side across the axis (the
// right edge for vertical scrolling, the bottom for horizontal) are watched as a whole for a trim: a line counts
// as fixed in an observation when at least half of its judged cells were.
struct FixedElementMask {
    static constexpr int cell = 16;

    ScrollAxis axis = ScrollAxis::vertical;
    int width = 0;
    int height = 0;
    int columns = 0;
    int rows = 0;
    std::vector<int> foreign;
    std::vector<int> tested;
    std::array<int, 3> edgeForeign{};
    int edgeTested = 0;
    std::array<int, 3> edgeLineTested{};

    FixedElementMask() = default;
    FixedElementMask(int width, int height, ScrollAxis axis);

    // Frames of another size or an offset of 0 or less change nothing.
    void observe(const ScrollPixels& previous, const ScrollPixels& next, int offset);
    // One flag a cell, row-major: cells within 2 of a cell judged fixed at least 3 times in at least 40 % of
    // its judgements.
    std::vector<bool> covered() const;
    // The cover that repairs work with: as covered(), but a line along the axis that is fixed from end to end
    // (a scroll bar) covers nothing. No frame shows such a line clear, so its cover would keep every repair
    // beside it from happening; the trailing trim deals with it instead.
    std::vector<bool> repairCovered() const;
    // The repair cover's cells cut to the band of along positions [from, to), in row-major order.
    std::vector<QRect> coveredRects(int from, int to) const;
    // Inside the frame and touching no covered cell.
    bool isClear(const QRect& rect, const std::vector<bool>& covered) const;
    // Pixels to cut from the trailing side edge of the stitched image.
    int trailingTrim() const;

    bool operator==(const FixedElementMask&) const = default;

private:
    // The cell's edge-line number, or −1 when it is on none.
    int edgeLine(int column, int row) const;
    // Judged at least 3 times and found fixed in at least 40 % of the judgements.
    std::vector<bool> fixedCells() const;
    // Every cell within 2 cells of a fixed one.
    std::vector<bool> expanded(const std::vector<bool>& fixed) const;
};

}  // namespace tavrin
