#pragma once

#include <memory>
#include <optional>

#include "TavrinCore/Motion/CursorDraw.h"
#include "TavrinCore/Render/GPU/GPURenderer.h"

namespace tavrin {

// Draws the cursor over the screen, with its motion blur and fade blur. Keeps the uploaded artwork while the
// picture stays the same, so a steady stream of frames uploads it once.
class CursorLayer {
public:
    explicit CursorLayer(std::shared_ptr<GPURenderer> renderer);

    // Artwork drawn when the frame's own picture is missing (the cursor set's arrow); without one the built-in
    // arrow is drawn.
    void setFallback(std::optional<CursorArtwork> artwork) { fallback_ = std::move(artwork); }

    // The cursor on the canvas: content is the screen rect (top-down canvas pixels), canvasHeight the canvas's.
    GPUImage layer(const CursorDraw& draw, const Rect& content, double canvasHeight);

    // How many samples a motion-blurred cursor draws (1 without blur).
    static int sampleCount(const CursorDraw& draw, const Rect& content);
    // One sample placed on the canvas: the artwork picture (any extent) scaled, rotated and fade-blurred.
    static GPUImage sample(const GPUImage& picture, const CursorArtwork& art, const CursorFrame& frame,
                           double sizePoints, double pointScale, const Rect& content, double canvasHeight);

    // How many times artwork was uploaded; for tests of the cache.
    std::size_t uploads() const { return uploads_; }

private:
    const CursorArtwork* artwork(const CursorDraw& draw);
    GPUImage picture(const CursorArtwork& art);

    std::shared_ptr<GPURenderer> renderer_;
    std::optional<CursorArtwork> fallback_;
    std::optional<CursorArtwork> builtIn_;
    std::optional<std::pair<qint64, GPUImage>> uploaded_;
    std::size_t uploads_ = 0;
};

}  // namespace tavrin
