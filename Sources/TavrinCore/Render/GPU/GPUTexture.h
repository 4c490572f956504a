#pragma once

#include <cstddef>

#include "TavrinCore/Render/GPU/RefPtr.h"

namespace tavrin {

class TexturePool;

enum class GPUPixelFormat {
    rgba16f,  // working images: linear light, premultiplied alpha
    rgba32f,  // sums that need the range
    rgba8,    // 8-bit sRGB pixels on their way in or out
    r8,       // 8-bit planes of video frames
    rg8,
    r16,      // 16-bit planes of video frames
    rg16,
};

std::size_t bytesPerPixel(GPUPixelFormat format);

// One OpenGL texture of the pool. Its allocated size may exceed what a caller asked for; callers keep track of the
// part they use. When the last reference goes, the texture returns to its pool for reuse.
class GPUTexture : public RefCounted {
public:
    unsigned id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }
    GPUPixelFormat format() const { return format_; }

    void release() const;

private:
    friend class TexturePool;
    GPUTexture(TexturePool* pool, unsigned id, int width, int height, GPUPixelFormat format)
        : pool_(pool), id_(id), width_(width), height_(height), format_(format) {}

    TexturePool* pool_;
    unsigned id_;
    int width_;
    int height_;
    GPUPixelFormat format_;
};

using GPUTextureRef = RefPtr<GPUTexture>;

}  // namespace tavrin
