#pragma once

#include <optional>
#include <vector>

#include "TavrinCore/Model/TimelineMap.h"
#include "TavrinCore/Render/Mesh/MeshColor.h"
#include "TavrinCore/Render/Mesh/MeshPalette.h"
#include "TavrinCore/Render/Mesh/MeshSourcePalettes.h"

namespace tavrin {

// The source palettes laid on the output timeline in steps of 100 ms, reordered at cuts to the slots before
// them and smoothed over the last second; read once per frame.
class MeshPaletteTrack {
public:
    static constexpr double stepMs = 100;
    static constexpr int smoothingRows = 10;

    MeshPaletteTrack(const MeshSourcePalettes& source, const TimelineMap& timeline);

    MeshPalette paletteAtPlayback(double ms) const;

    // The row reordered to the previous row's slots when some slot has a rival closer to the previous colour.
    static void match(std::vector<Oklab>& row, const std::vector<Oklab>& previous);

    const std::vector<std::vector<Oklab>>& grid() const { return grid_; }
    bool isEmpty() const { return isEmpty_; }
    const std::optional<double>& intensity() const { return intensity_; }

private:
    std::vector<std::vector<Oklab>> grid_;
    bool isEmpty_ = true;
    std::optional<double> intensity_;
};

}  // namespace tavrin
