#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QImage>

#include "TavrinCore/Media/VideoFrameView.h"
#include "TavrinCore/Render/GPU/GPUContext.h"
#include "TavrinCore/Render/GPU/GPUImage.h"

namespace tavrin {

// Brings pictures into the working space of a context and renders image recipes out of it. Rendering evaluates a
// recipe over the requested rectangle only: crops, transforms and clamps fold into the sampling of the step that
// reads them, source-over composites draw into the background's texture where they can, and large blurs run on
// downsampled textures. Every texture comes from the context's pool, so a steady stream of frames makes none.
//
// One thread uses a renderer at a time; each call makes the context current for its duration. Failures of
// run-time kernels and of the OpenGL driver throw StudioError (render).
class GPURenderer {
public:
    explicit GPURenderer(std::shared_ptr<GPUContext> context);
    ~GPURenderer();
    GPURenderer(const GPURenderer&) = delete;
    GPURenderer& operator=(const GPURenderer&) = delete;

    GPUContext& context() const { return *context_; }
    const std::shared_ptr<GPUContext>& sharedContext() const { return context_; }

    // An sRGB picture (other colour spaces are converted first) as an image over (0, 0, width, height), its top
    // row at the top. A null picture gives the empty image.
    GPUImage upload(const QImage& image);
    // Rows of 8-bit R, G, B, A (or B, G, R, A) from the top.
    enum class ChannelOrder { rgba, bgra };
    enum class Alpha { premultiplied, straight, opaque };
    GPUImage uploadRGBA8(const std::uint8_t* pixels, int width, int height, std::size_t stride, ChannelOrder order,
                         Alpha alpha);
    // A decoded video frame, converted from YUV on the GPU; opaque.
    GPUImage uploadVideoFrame(const VideoFrameView& frame);

    // Renders the rectangle now and answers an image over a texture that holds it (extent: the rectangle made
    // integral). Use it to keep a picture that stays the same across frames.
    GPUImage rasterised(const GPUImage& image, const Rect& rect);
    // 8-bit sRGB, premultiplied (Format_RGBA8888_Premultiplied), top row first; the rectangle is made integral.
    QImage readImage(const GPUImage& image, const Rect& rect);
    void readRGBA8(const GPUImage& image, const Rect& rect, std::uint8_t* pixels, std::size_t stride);
    // Linear premultiplied RGBA floats, top row first, 4 × width floats a row.
    std::vector<float> readLinear(const GPUImage& image, const Rect& rect);
    // The rectangle as NV12 for an encoder, over black.
    void readNV12(const GPUImage& image, const Rect& rect, const NV12Target& target);

    // Pixels read back into memory so far (each plane of NV12 counted); for tests of what a frame reads.
    std::size_t pixelsRead() const;

    // Compiles every built-in pass; answers the logs of those that fail (empty when all compile).
    std::string checkPrograms();

    struct Impl;

private:
    std::shared_ptr<GPUContext> context_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tavrin
