#include "TavrinCore/Scanning/TileChanges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>

namespace tavrin {

namespace TileSets {

TileSet united(const TileSet& a, const TileSet& b) {
    TileSet result;
    result.reserve(a.size() + b.size());
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(result));
    return result;
}

bool contains(const TileSet& set, int index) { return std::binary_search(set.begin(), set.end(), index); }

TileSet all(int count) {
    TileSet result(static_cast<std::size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        result[static_cast<std::size_t>(i)] = i;
    }
    return result;
}

}  // namespace TileSets

namespace {

// The cut points of a tile side into four blocks; thin edge tiles get blocks without pixels.
std::array<int, 5> cuts(int n) {
    const int m = std::max(n - 1, 0);
    const int c1 = std::max(std::min(n / 4, m), 1);
    const int c2 = std::max(std::min(n / 2, m), c1);
    const int c3 = std::max(std::min(3 * n / 4, m), c2);
    return {0, c1, c2, c3, n};
}

// The global block index (tile × 4 + block) of every position along one axis of length `length`.
std::vector<int> blockIndices(int length, int tile) {
    std::vector<int> indices(static_cast<std::size_t>(length));
    for (int start = 0, t = 0; start < length; start += tile, ++t) {
        const int side = std::min(tile, length - start);
        const std::array<int, 5> c = cuts(side);
        for (int block = 0; block < 4; ++block) {
            for (int p = c[static_cast<std::size_t>(block)]; p < c[static_cast<std::size_t>(block) + 1]; ++p) {
                indices[static_cast<std::size_t>(start + p)] = t * 4 + block;
            }
        }
    }
    return indices;
}

std::vector<int> blockLengths(int length, int tile) {
    std::vector<int> lengths;
    for (int start = 0; start < length; start += tile) {
        const std::array<int, 5> c = cuts(std::min(tile, length - start));
        for (int block = 0; block < 4; ++block) {
            lengths.push_back(c[static_cast<std::size_t>(block) + 1] - c[static_cast<std::size_t>(block)]);
        }
    }
    return lengths;
}

}  // namespace

bool isBGRAPicture(const QImage& picture) {
    const QImage::Format format = picture.format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

float TileSignature::largestDifference(const TileSignature& other) const {
    float largest = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const float d = std::fabs(blocks[i] - other.blocks[i]);
        if (d > largest) {
            largest = d;
        }
    }
    return largest;
}

TileChangeError::TileChangeError(int format)
    : TavrinError("Tile signatures can't be taken of pictures of format " + std::to_string(format)),
      format_(format) {}

TileGrid::TileGrid(int width, int height, int tile)
    : width(std::max(0, width)), height(std::max(0, height)), tile(std::max(1, tile)) {
    columns = (this->width + this->tile - 1) / this->tile;
    rows = (this->height + this->tile - 1) / this->tile;
}

Rect TileGrid::rect(int index) const {
    const int column = index % columns;
    const int row = index / columns;
    const int x = column * tile;
    const int y = row * tile;
    return Rect(x, y, std::min(width - x, tile), std::min(height - y, tile));
}

std::vector<TileSignature> TileGrid::signatures(const QImage& picture, int tile) {
    // A picture without pixels (QImage has no format for it) has no tiles.
    if (picture.isNull()) {
        return {};
    }
    const bool bgra = isBGRAPicture(picture);
    if (!bgra && picture.format() != QImage::Format_Grayscale8) {
        throw TileChangeError(static_cast<int>(picture.format()));
    }
    const TileGrid grid(picture.width(), picture.height(), tile);
    if (grid.count() == 0) {
        return {};
    }
    const int w = grid.width;
    const int h = grid.height;
    const std::vector<int> blockOfX = blockIndices(w, grid.tile);
    const std::vector<int> blockOfY = blockIndices(h, grid.tile);
    const std::vector<int> widths = blockLengths(w, grid.tile);
    const std::vector<int> heights = blockLengths(h, grid.tile);
    const std::size_t blockColumns = static_cast<std::size_t>(grid.columns) * 4;
    std::vector<std::uint32_t> sums(blockColumns * static_cast<std::size_t>(grid.rows) * 4, 0);
    std::vector<std::uint8_t> luma(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        const uchar* row = picture.constScanLine(y);
        const std::uint8_t* values = row;
        if (bgra) {
            for (int x = 0; x < w; ++x) {
                const uchar* p = row + 4 * x;
                luma[static_cast<std::size_t>(x)] =
                    static_cast<std::uint8_t>((77 * p[2] + 150 * p[1] + 29 * p[0]) >> 8);
            }
            values = luma.data();
        }
        std::uint32_t* line = sums.data() + static_cast<std::size_t>(blockOfY[static_cast<std::size_t>(y)]) * blockColumns;
        for (int x = 0; x < w; ++x) {
            line[blockOfX[static_cast<std::size_t>(x)]] += values[x];
        }
    }
    std::vector<TileSignature> result(static_cast<std::size_t>(grid.count()));
    for (int i = 0; i < grid.count(); ++i) {
        const int column = i % grid.columns;
        const int row = i / grid.columns;
        TileSignature& signature = result[static_cast<std::size_t>(i)];
        float total = 0;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                const std::size_t by = static_cast<std::size_t>(row * 4 + r);
                const std::size_t bx = static_cast<std::size_t>(column * 4 + c);
                const int count = widths[bx] * heights[by];
                // A block without pixels (an edge tile under 4 pixels wide or high) counts as black.
                const float mean = count > 0 ? static_cast<float>(sums[by * blockColumns + bx]) / static_cast<float>(count)
                                             : 0.0F;
                signature.blocks[static_cast<std::size_t>(4 * r + c)] = mean;
                total += mean;
            }
        }
        const float average = total * 0.0625F;
        for (float& lane : signature.blocks) {
            lane -= average;
        }
    }
    return result;
}

TileSet TileGrid::changed(const std::vector<TileSignature>& a, const std::vector<TileSignature>& b, float threshold) {
    if (a.size() != b.size() || a.empty()) {
        return TileSets::all(static_cast<int>(b.size()));
    }
    TileSet result;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].largestDifference(b[i]) > threshold) {
            result.push_back(static_cast<int>(i));
        }
    }
    return result;
}

void TileChangeTracker::setBaseline(const std::vector<TileSignature>& signatures) {
    previous = signatures;
    reference = signatures;
}

TileSet TileChangeTracker::update(const std::vector<TileSignature>& signatures) {
    TileSet changed = TileGrid::changed(previous, signatures, threshold);
    if (reference.size() == signatures.size()) {
        changed = TileSets::united(changed, TileGrid::changed(reference, signatures, threshold));
    } else {
        reference = signatures;
    }
    for (const int i : changed) {
        reference[static_cast<std::size_t>(i)] = signatures[static_cast<std::size_t>(i)];
    }
    previous = signatures;
    return changed;
}

void TileChangeTracker::markRead(const TileSet& tiles) {
    for (const int i : tiles) {
        if (i >= 0 && static_cast<std::size_t>(i) < previous.size() && static_cast<std::size_t>(i) < reference.size()) {
            reference[static_cast<std::size_t>(i)] = previous[static_cast<std::size_t>(i)];
        }
    }
}

DirtyRegions::DirtyRegions(const TileGrid& grid) : grid(grid) {
    const std::size_t n = static_cast<std::size_t>(grid.count());
    constexpr double never = -std::numeric_limits<double>::infinity();
    dirtySince.assign(n, std::nullopt);
    lastChange.assign(n, 0);
    touched.assign(n, false);
    firstTouch.assign(n, 0);
    lastRead.assign(n, never);
    lastMoved.assign(n, never);
    seen.assign(n, false);
}

std::vector<ReadyRegion> DirtyRegions::update(const TileSet& changedTiles, const TileSet& moving, double t) {
    const int n = grid.count();
    const bool outOfRange = std::any_of(changedTiles.begin(), changedTiles.end(), [n](int i) { return i < 0 || i >= n; });
    const TileSet everything = outOfRange ? TileSets::all(n) : TileSet{};
    const TileSet& changed = outOfRange ? everything : changedTiles;
    if (!started) {
        started = true;
        for (int i = 0; i < n; ++i) {
            dirtySince[static_cast<std::size_t>(i)] = t;
            lastChange[static_cast<std::size_t>(i)] = t;
        }
    }
    for (const int i : changed) {
        const auto k = static_cast<std::size_t>(i);
        if (!dirtySince[k]) {
            dirtySince[k] = t;
        }
        lastChange[k] = t;
        if (!touched[k]) {
            firstTouch[k] = t;
        }
        touched[k] = true;
    }
    for (const int i : moving) {
        if (i >= 0 && i < n) {
            lastMoved[static_cast<std::size_t>(i)] = t;
        }
    }
    std::fill(seen.begin(), seen.end(), false);
    std::vector<ReadyRegion> ready;
    if (n == 0) {
        return ready;
    }
    constexpr double never = -std::numeric_limits<double>::infinity();
    std::vector<int> released;
    for (int s = 0; s < n; ++s) {
        if (!dirtySince[static_cast<std::size_t>(s)] || seen[static_cast<std::size_t>(s)]) {
            continue;
        }
        seen[static_cast<std::size_t>(s)] = true;
        stack_.assign(1, s);
        region_.clear();
        int minColumn = grid.columns;
        int maxColumn = -1;
        int minRow = grid.rows;
        int maxRow = -1;
        double since = std::numeric_limits<double>::infinity();
        double lastChangeOfRegion = never;
        double changedLast = never;
        double readLast = never;
        double movedLast = never;
        while (!stack_.empty()) {
            const int i = stack_.back();
            stack_.pop_back();
            region_.push_back(i);
            const auto k = static_cast<std::size_t>(i);
            const int column = i % grid.columns;
            const int row = i / grid.columns;
            minColumn = std::min(minColumn, column);
            maxColumn = std::max(maxColumn, column);
            minRow = std::min(minRow, row);
            maxRow = std::max(maxRow, row);
            since = std::min(since, *dirtySince[k]);
            lastChangeOfRegion = std::max(lastChangeOfRegion, lastChange[k]);
            if (touched[k]) {
                changedLast = std::max(changedLast, lastChange[k]);
            }
            readLast = std::max(readLast, lastRead[k]);
            movedLast = std::max(movedLast, lastMoved[k]);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int c = column + dx;
                    const int r = row + dy;
                    if ((dx == 0 && dy == 0) || c < 0 || r < 0 || c >= grid.columns || r >= grid.rows) {
                        continue;
                    }
                    const int neighbour = r * grid.columns + c;
                    const auto nk = static_cast<std::size_t>(neighbour);
                    if (dirtySince[nk] && !seen[nk]) {
                        seen[nk] = true;
                        stack_.push_back(neighbour);
                    }
                }
            }
        }
        const double quiet = t - lastChangeOfRegion;
        const double age = t - since;
        const double limit = movedLast >= since ? maxDirtyScrollingMs : maxDirtyMs;
        if (!((quiet >= settleMs || age >= limit) && t - readLast >= minRereadMs)) {
            continue;
        }
        std::sort(region_.begin(), region_.end());
        ReadyRegion region;
        region.rect = grid.rect(minRow * grid.columns + minColumn).unionWith(grid.rect(maxRow * grid.columns + maxColumn));
        region.sinceMs = since;
        region.lastChangeMs = std::max(since, changedLast);
        region.tiles = region_;
        for (const int i : region_) {
            const auto k = static_cast<std::size_t>(i);
            if (touched[k]) {
                region.changedTiles.push_back(i);
                region.tileFirstChangeMs[i] = firstTouch[k];
                region.tileLastChangeMs[i] = lastChange[k];
            }
        }
        released.insert(released.end(), region_.begin(), region_.end());
        ready.push_back(std::move(region));
    }
    for (const int i : released) {
        const auto k = static_cast<std::size_t>(i);
        dirtySince[k] = std::nullopt;
        touched[k] = false;
        lastRead[k] = t;
    }
    return ready;
}

}  // namespace tavrin
