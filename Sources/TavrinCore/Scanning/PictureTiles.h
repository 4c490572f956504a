#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QImage>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Scanning/TileChanges.h"

namespace tavrin {

namespace PictureTiles {

// The number of distinct flat tone levels (0 to 64) inside a rectangle of a BGRA pixel area: pixels away from the
// background level whose 3 × 3 neighbourhood is smooth, counted by brightness in 64 buckets. Flat interface
// graphics and text give few; photographs and soft gradients many.
int levels(const std::uint8_t* base, std::size_t rowBytes, int width, int height, const Rect& rect);

}  // namespace PictureTiles

// Which tiles of a downscaled screen frame show picture-like content, judged when asked and remembered until the
// tile's signature moves by more than 6. Answers "picture" whenever it can't judge.
class PictureMap {
public:
    void update(const QImage& small, const TileGrid& grid, const std::vector<TileSignature>& signatures);
    bool holds(int tile);
    // Whether a tile under a rectangle normalised to the frame (origin bottom left) shows a picture.
    bool anyHolds(const Rect& normalized);

    // -1 not judged, 0 no picture, 1 picture; per tile.
    const std::vector<std::int8_t>& judgements() const { return picture_; }

private:
    void judge(int tile);

    QImage small_;
    std::optional<TileGrid> grid_;
    std::vector<std::int8_t> picture_;
    std::vector<TileSignature> measuredAt_;
    std::vector<TileSignature> signatures_;
};

}  // namespace tavrin
