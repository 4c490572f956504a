#pragma once

#include <array>
#include <map>
#include <optional>
#include <vector>

#include <QImage>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

// Tile indices, ascending and without repeats.
using TileSet = std::vector<int>;

namespace TileSets {
TileSet united(const TileSet& a, const TileSet& b);
bool contains(const TileSet& set, int index);
// Every index from 0 to count - 1.
TileSet all(int count);
}  // namespace TileSets

// Whether a picture holds BGRA pixels, bytes blue, green, red, alpha (Format_RGB32, ARGB32 or its premultiplied
// form on this little-endian platform).
bool isBGRAPicture(const QImage& picture);

// The pattern inside one tile: the mean luminance (0 to 255) of its 4 × 4 blocks, lane 4 × row + column, each
// minus the average of the 16, so that a uniform change of brightness leaves it unchanged.
struct TileSignature {
    std::array<float, 16> blocks{};

    // The largest absolute lane difference; lanes whose difference is not a number are skipped.
    float largestDifference(const TileSignature& other) const;
    bool operator==(const TileSignature&) const = default;
};

// A frame's pixels cannot be read for tile signatures.
class TileChangeError : public TavrinError {
public:
    explicit TileChangeError(int format);
    int format() const { return format_; }

private:
    int format_;
};

// The square tiles of a frame, numbered row by row from the top left; the last column and row may be partial.
struct TileGrid {
    int width = 0;
    int height = 0;
    int tile = 1;
    int columns = 0;
    int rows = 0;

    TileGrid() = default;
    TileGrid(int width, int height, int tile);

    int count() const { return columns * rows; }
    // In pixels of the frame, origin top left; the grid must have a column.
    Rect rect(int index) const;
    bool matches(const TileGrid& other) const { return *this == other; }
    bool operator==(const TileGrid&) const = default;

    // One signature per tile of the picture's grid. A BGRA picture (Format_RGB32, ARGB32 or its premultiplied
    // form) gives luminance (77 R + 150 G + 29 B) >> 8; a grey picture gives its bytes. Throws TileChangeError for
    // other formats.
    static std::vector<TileSignature> signatures(const QImage& picture, int tile);
    // The tiles of b that differ from a by more than the threshold in some lane; every tile of b when the lists
    // differ in length or a is empty.
    static TileSet changed(const std::vector<TileSignature>& a, const std::vector<TileSignature>& b, float threshold);
};

// Decides frame by frame which tiles changed: against the previous frame, and against the signature each tile had
// when it last counted as changed or was read, so that slow drifts are noticed too.
struct TileChangeTracker {
    float threshold = 6;
    std::vector<TileSignature> previous;
    std::vector<TileSignature> reference;

    explicit TileChangeTracker(float threshold = 6) : threshold(threshold) {}
    void setBaseline(const std::vector<TileSignature>& signatures);
    TileSet update(const std::vector<TileSignature>& signatures);
    void markRead(const TileSet& tiles);
};

// A connected set of dirty tiles that is ready to be read.
struct ReadyRegion {
    // Bounding box of the tiles, in grid pixels.
    Rect rect;
    double sinceMs = 0;
    double lastChangeMs = 0;
    TileSet tiles;
    // Those that really changed since they were last read.
    TileSet changedTiles;
    std::map<int, double> tileFirstChangeMs;
    std::map<int, double> tileLastChangeMs;
    bool operator==(const ReadyRegion&) const = default;
};

// Collects changed tiles into connected (8-neighbour) regions and releases a region once it has stopped
// changing, or has been changing too long, but never again within a minimum interval of its last release.
struct DirtyRegions {
    static constexpr double settleMs = 120;
    static constexpr double maxDirtyMs = 300;
    static constexpr double maxDirtyScrollingMs = 500;
    static constexpr double minRereadMs = 400;

    TileGrid grid;
    std::vector<std::optional<double>> dirtySince;
    std::vector<double> lastChange;
    std::vector<bool> touched;
    std::vector<double> firstTouch;
    std::vector<double> lastRead;
    std::vector<double> lastMoved;
    bool started = false;
    std::vector<bool> seen;

    explicit DirtyRegions(const TileGrid& grid);
    // Once per frame, with times that do not decrease: the regions that have just become ready, by their first
    // tile.
    std::vector<ReadyRegion> update(const TileSet& changed, const TileSet& moving, double atMs);

private:
    std::vector<int> stack_;
    std::vector<int> region_;
};

}  // namespace tavrin
