#include "TavrinCore/Scanning/SmallFaceSearch.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

void SmallFaceSearch::reset(int frameWidth, int frameHeight, const TileGrid& newGrid) {
    width = frameWidth;
    height = frameHeight;
    grid = newGrid;
    tiles = CascadeFaceDetector::tiles(frameWidth, frameHeight, tileSide);
    const double sx = static_cast<double>(newGrid.width) / (frameWidth < 2 ? 1 : frameWidth);
    const double sy = static_cast<double>(newGrid.height) / (frameHeight < 2 ? 1 : frameHeight);
    const int t = newGrid.tile;
    under.assign(tiles.size(), {});
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        const Rect& tile = tiles[k];
        const int firstColumn = std::max(0, static_cast<int>(tile.minX() * sx) / t);
        const int lastColumn = std::min(newGrid.columns - 1, static_cast<int>(std::ceil(tile.maxX() * sx) - 1) / t);
        const int firstRow = std::max(0, static_cast<int>(tile.minY() * sy) / t);
        const int lastRow = std::min(newGrid.rows - 1, static_cast<int>(std::ceil(tile.maxY() * sy) - 1) / t);
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                under[k].push_back(row * newGrid.columns + column);
            }
        }
    }
    searched.assign(tiles.size(), std::nullopt);
    found.assign(tiles.size(), {});
}

std::vector<Rect> SmallFaceSearch::faces(int W, int H, const std::function<const QImage&()>& frame,
                                         const std::vector<TileSignature>& signatures, const TileGrid& newGrid,
                                         const FaceDetector& detector, const std::function<bool(int)>& picture) {
    if (W != width || H != height || !grid || *grid != newGrid) {
        reset(W, H, newGrid);
    }
    if (tiles.empty() || static_cast<std::size_t>(newGrid.count()) != signatures.size()) {
        return {};
    }
    auto current = [&](std::size_t k) {
        std::vector<TileSignature> values;
        values.reserve(under[k].size());
        for (const int i : under[k]) {
            values.push_back(signatures[static_cast<std::size_t>(i)]);
        }
        return values;
    };
    std::vector<std::size_t> due;
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        if (!searched[k]) {
            due.push_back(k);
            continue;
        }
        const std::vector<TileSignature>& remembered = *searched[k];
        for (std::size_t l = 0; l < remembered.size(); ++l) {
            if (remembered[l].largestDifference(signatures[static_cast<std::size_t>(under[k][l])]) > 6) {
                due.push_back(k);
                break;
            }
        }
    }
    if (picture && detector.findsOnlyPictures()) {
        std::vector<std::size_t> kept;
        for (const std::size_t k : due) {
            if (std::any_of(under[k].begin(), under[k].end(), picture)) {
                kept.push_back(k);
            } else {
                searched[k] = current(k);
                found[k].clear();
                ++skipped;
            }
        }
        due = std::move(kept);
    }
    if (!due.empty()) {
        std::vector<Rect> regions;
        regions.reserve(due.size());
        for (const std::size_t k : due) {
            const Rect& t = tiles[k];
            regions.emplace_back(t.minX() / W, (H - t.maxY()) / H, t.width() / W, t.height() / H);
        }
        std::vector<std::vector<Rect>> lists = detector.faces(frame(), regions);
        searches += static_cast<int>(due.size());
        for (std::size_t m = 0; m < due.size(); ++m) {
            searched[due[m]] = current(due[m]);
            found[due[m]] = m < lists.size() ? std::move(lists[m]) : std::vector<Rect>{};
        }
    }
    std::vector<Rect> all;
    for (const auto& list : found) {
        all.insert(all.end(), list.begin(), list.end());
    }
    return all;
}

}  // namespace tavrin
