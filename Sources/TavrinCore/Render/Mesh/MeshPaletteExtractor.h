#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <QImage>

#include "TavrinCore/Foundation/Rect01.h"
#include "TavrinCore/Render/Mesh/MeshPalette.h"

namespace tavrin {

// Finds the five dominant colours of a picture by k-means in Oklab.
namespace MeshPaletteExtractor {

// Bytes R, G, B, A per pixel (premultiplied as stored), rows from the top; crop in 0...1 of the frame, y from
// the top; at least one pixel is always read. The fallback palette for unusable input or a grey picture.
MeshPalette palette(std::span<const std::uint8_t> rgba, int width, int height, const Rect01& crop);
// The picture drawn at most 64 pixels on its longer side.
MeshPalette palette(const QImage& image);
// Five colours: k-means centres by size, close ones merged, filled up with lighter and darker variants.
std::vector<Oklab> clusters(const std::vector<Oklab>& points);

}  // namespace MeshPaletteExtractor

}  // namespace tavrin
