#include "TavrinCore/Scanning/ScanRecords.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

TextRead TextRead::whole(double ms, double sinceMs, Rect crop, std::vector<TextLine> lines) {
    TextRead read;
    read.ms = ms;
    read.sinceMs = sinceMs;
    read.crop = crop;
    read.lines = std::move(lines);
    read.lastChangeMs = sinceMs;
    read.changed = {crop};
    return read;
}

Point LineTrack::offset(double atMs) const {
    const std::size_t count = std::min({ms.size(), dx.size(), dy.size()});
    if (count == 0) {
        return {0, 0};
    }
    const auto end = ms.begin() + static_cast<std::ptrdiff_t>(count);
    const auto above = std::upper_bound(ms.begin(), end, atMs);
    const std::size_t index = above == ms.begin() ? 0 : static_cast<std::size_t>(above - ms.begin()) - 1;
    return {dx[index], dy[index]};
}

std::optional<double> ChunkTiles::firstChange(const Rect& under, double unknownMs) const {
    if (tileWidth <= 0 || tileHeight <= 0 || columns <= 0 || rows <= 0) {
        return unknownMs;
    }
    auto cell = [](double value, double side) { return static_cast<int>(std::trunc(value / side)); };
    const int firstColumn = std::max(0, cell(under.minX(), tileWidth));
    const int lastColumn = std::min(columns - 1, std::max(0, cell(under.maxX() - 0.001, tileWidth)));
    const int firstRow = std::max(0, cell(under.minY(), tileHeight));
    const int lastRow = std::min(rows - 1, std::max(0, cell(under.maxY() - 0.001, tileHeight)));
    std::optional<double> earliest;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const std::size_t index =
                static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column);
            if (index < firstChangeMs.size() && firstChangeMs[index] >= 0) {
                earliest = std::min(earliest.value_or(firstChangeMs[index]), firstChangeMs[index]);
            }
        }
    }
    return earliest;
}

}  // namespace tavrin
