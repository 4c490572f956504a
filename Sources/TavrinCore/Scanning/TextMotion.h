#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>

#include "TavrinCore/Scanning/TileChanges.h"

namespace tavrin {

// A frame's luminance for following content: a 3 × 3 box-blurred copy, and a summed-area table of the unblurred
// luminance from which the block signature of any square is taken in constant time. Built once, then only read;
// its owner may drop the table once the frame is no longer the newest.
struct LumaFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> smooth;
    // (width + 1) × (height + 1) entries, row 0 and column 0 zero; empty once dropped.
    std::vector<std::uint32_t> integral;

    // Throws TileChangeError unless the picture is BGRA (Format_RGB32, ARGB32 or its premultiplied form).
    static std::shared_ptr<LumaFrame> make(const QImage& bgra);
    bool hasIntegral() const { return !integral.empty(); }
    void dropIntegral() { std::vector<std::uint32_t>().swap(integral); }
    // The signature of the square at (x, y); the square must lie inside the frame. Absent without a table.
    std::optional<TileSignature> signature(int x, int y, int side) const;
};

// A small patch of smoothed luminance (a text line, a face) with its contrast (standard deviation).
struct Appearance {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    float contrast = 0;

    struct Similarity {
        float correlation = 0;
        // The spread of the frame's area over the patch's.
        float contrast = 0;
    };
    // How well the patch matches the frame's area with its top-left pixel at (x, y); absent when too little of
    // it lies inside the frame or either side is too flat.
    std::optional<Similarity> similarity(const LumaFrame& frame, int x, int y) const;
};

// The motion between two frames: per tile column the vertical shift of its content (positive: down), per tile row
// the horizontal shift (positive: right), the tiles the shifts explain and the tiles that changed.
struct MotionStep {
    std::map<int, int> vertical;
    std::map<int, int> horizontal;
    TileSet moved;
    TileSet changed;

    // This step followed by the next one.
    MotionStep then(const MotionStep& next, const TileGrid& grid) const;
    bool operator==(const MotionStep&) const = default;
};

// Measures by how much the content of each tile column moved vertically and of each tile row horizontally.
namespace MotionMeasure {

MotionStep measure(const LumaFrame& previous, const LumaFrame& current, const TileGrid& grid, const TileSet& changed,
                   const std::optional<MotionStep>& hint);

}  // namespace MotionMeasure

}  // namespace tavrin
