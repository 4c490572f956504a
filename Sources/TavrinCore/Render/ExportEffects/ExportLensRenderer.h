#pragma once

#include <future>
#include <memory>
#include <optional>

#include <QImage>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Render/GPU/GPUImage.h"
#include "TavrinCore/Render/GPU/GPURenderer.h"
#include "TavrinCore/Render/GPU/ImageNode.h"

namespace tavrin {

// The editor still of the export-finish sweep, ready for the lens: the picture and a blurred quarter-size copy,
// held by the renderer whose context owns their textures.
struct ExportLensStill {
    std::shared_ptr<GPURenderer> renderer;  // first, so the textures go before their context
    Size size;                              // the still in pixels
    GPUImage sharp;                         // over (0, 0, width, height)
    GPUImage soft;                          // over (0, 0, ⌈width ÷ 4⌉, ⌈height ÷ 4⌉)
};

// Draws the lens of the export-finish sweep over a transparent target in one pass: the frozen editor frame inside
// the rising oval, magnified in the middle, sharp there and blurred towards the rim, fading out at the rim.
class ExportLensRenderer {
public:
    // Compiles the lens pass for the renderer's context (once per context); throws StudioError (render) with the
    // compiler's log when it does not compile.
    explicit ExportLensRenderer(std::shared_ptr<GPURenderer> renderer);

    const std::shared_ptr<GPURenderer>& renderer() const { return renderer_; }

    // Uploads the still and blurs its quarter-size copy with sigma max(0.5, rimBlurPixels ÷ 4). Throws
    // StudioError (render): "couldn’t read the editor still", "couldn’t upload the editor still" or "couldn’t blur
    // the editor still".
    ExportLensStill prepare(const QImage& still, double rimBlurPixels) const;
    // The same on a thread of its own with a context of its own; no still when there is no GPU or anything fails.
    static std::future<std::optional<ExportLensStill>> prepareInBackground(QImage still, double rimBlurPixels);

    // The lens at the sweep position over a target of width × height pixels (y up, as every GPUImage).
    GPUImage image(const ExportLensStill& still, double sweep, int width, int height) const;
    // That image drawn now by the still's renderer (8-bit sRGB, premultiplied); a null image when the pass cannot
    // run, and the frame is then left undrawn.
    QImage render(const ExportLensStill& still, double sweep, int width, int height) const;

private:
    std::shared_ptr<GPURenderer> renderer_;
};

}  // namespace tavrin
