#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QImage>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Scanning/FaceDetector.h"
#include "TavrinCore/Scanning/TileChanges.h"

namespace tavrin {

// The memory of a video's face search for small faces: overlapping 400-pixel tiles over the frame, each searched
// again only when a grid tile under it changed by more than 6 since its last search.
struct SmallFaceSearch {
    static constexpr int tileSide = 400;

    int width = 0;
    int height = 0;
    std::optional<TileGrid> grid;
    // Frame pixels, origin top left.
    std::vector<Rect> tiles;
    // Per search tile, the grid tiles it covers.
    std::vector<std::vector<int>> under;
    std::vector<std::optional<std::vector<TileSignature>>> searched;
    // Normalised, origin bottom left.
    std::vector<std::vector<Rect>> found;
    int searches = 0;
    int skipped = 0;

    // All faces the memory holds for a frame of width × height, whose picture `frame` gives when a tile has to be
    // searched. `signatures` are the frame's tile signatures on `grid` (laid over a scaled copy of the frame);
    // `picture`, when given, tells which grid tiles show pictures. Errors of the detector are passed on.
    std::vector<Rect> faces(int frameWidth, int frameHeight, const std::function<const QImage&()>& frame,
                            const std::vector<TileSignature>& signatures, const TileGrid& grid,
                            const FaceDetector& detector, const std::function<bool(int)>& picture);

private:
    void reset(int frameWidth, int frameHeight, const TileGrid& grid);
};

}  // namespace tavrin
