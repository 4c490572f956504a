#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "TavrinCore/Foundation/Rect01.h"
#include "TavrinCore/Render/Mesh/MeshColor.h"
#include "TavrinCore/Render/Mesh/MeshPalette.h"
#include "TavrinCore/Render/Mesh/MeshSamples.h"

namespace tavrin {

// The palettes of one source's sampled frames, or of several sources joined on the project's source time axis;
// answers the palette at any source time.
class MeshSourcePalettes {
public:
    MeshSourcePalettes() = default;
    MeshSourcePalettes(std::vector<double> sourceMs, std::vector<MeshPalette> palettes, std::optional<double> intensity,
                       std::vector<double> spanStarts);
    // One palette per complete frame, each in the slot order of the one before; crop in 0...1, y from the top.
    MeshSourcePalettes(const MeshSamples& samples, const Rect01& crop);

    // The sources placed at their base times, sorted by base time (stable).
    static MeshSourcePalettes joined(std::vector<std::pair<double, MeshSourcePalettes>> parts);
    MeshSourcePalettes mapped(double intensity) const;

    // Fills out with the Oklab palette at the source time: blended between samples of one source, switched at
    // the next source's base time between sources.
    void labAtSource(double ms, std::vector<Oklab>& out) const;
    MeshPalette paletteAtSource(double ms) const;

    const std::vector<double>& sourceMs() const { return sourceMs_; }
    const std::vector<MeshPalette>& palettes() const { return palettes_; }
    const std::vector<std::vector<Oklab>>& labs() const { return labs_; }
    const std::optional<double>& intensity() const { return intensity_; }
    const std::vector<double>& spanStarts() const { return spanStarts_; }
    bool isEmpty() const { return sourceMs_.empty(); }

    bool operator==(const MeshSourcePalettes&) const = default;

private:
    std::vector<double> sourceMs_;
    std::vector<MeshPalette> palettes_;
    std::vector<std::vector<Oklab>> labs_;
    std::optional<double> intensity_;
    std::vector<double> spanStarts_;
};

// The fallback palette, through the intensity when there is one, in linear colours.
MeshPalette meshFallbackPalette(const std::optional<double>& intensity);

}  // namespace tavrin
