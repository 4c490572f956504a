#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// Small frames sampled from one source: per frame its time (ms of the source's own time) and width × height × 4
// bytes of premultiplied sRGB R, G, B, A, rows from the top, one frame after another.
struct MeshSamples {
    std::vector<double> sourceMs;
    int width = 1;
    int height = 1;
    std::vector<std::uint8_t> pixels;

    std::size_t frameBytes() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4; }

    // "sourceMs", "width", "height" and "pixels" (standard Base64) are all required.
    static MeshSamples decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    bool operator==(const MeshSamples&) const = default;
};

}  // namespace tavrin
