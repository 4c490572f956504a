#pragma once

#include <array>
#include <vector>

#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Render/Mesh/MeshColor.h"

namespace tavrin {

// The five colours (linear sRGB) a mesh-gradient background is drawn from.
struct MeshPalette {
    static constexpr std::size_t count = 5;
    std::vector<Float3> colors;

    // "#7C5CFF", "#FF6AD5", "#3DD6D0", "#FFB86B", "#5B8CFF".
    static const MeshPalette& fallback();
    // The 120 orderings of the slots 0...4 in lexicographic order.
    static const std::vector<std::array<int, 5>>& permutations();

    // This palette reordered so that each slot holds the colour nearest (in Oklab) to the previous palette's
    // colour in that slot; unchanged unless both hold five colours.
    MeshPalette matchedTo(const MeshPalette& previous) const;
    static std::vector<Oklab> matchedLabs(const std::vector<Oklab>& labs, const std::vector<Oklab>& previous);
    // A blended towards B by t in Oklab; A itself for t ≤ 0.
    static MeshPalette mix(const MeshPalette& a, const MeshPalette& b, double t);
    // The Oklab mean of the palettes; the fallback for none.
    static MeshPalette average(const std::vector<MeshPalette>& palettes);

    static MeshPalette decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    bool operator==(const MeshPalette&) const = default;
};

}  // namespace tavrin
