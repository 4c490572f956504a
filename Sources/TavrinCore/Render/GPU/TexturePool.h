#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "TavrinCore/Render/GPU/GPUTexture.h"

namespace tavrin {

// Reuses textures between passes and frames, so that a steady stream of frames of one size creates none. Owned by
// a GPUContext; every call runs with that context current, except that a texture may be let go anywhere.
class TexturePool : public RefCounted {
public:
    explicit TexturePool(std::size_t maxIdleTextures = 48);
    ~TexturePool();
    void release() const;
    TexturePool(const TexturePool&) = delete;
    TexturePool& operator=(const TexturePool&) = delete;

    // A texture of at least width × height pixels; sizes are rounded up so that nearby sizes share textures.
    GPUTextureRef acquire(int width, int height, GPUPixelFormat format);
    // A texture of exactly width × height pixels (for uploads and read-backs that address whole rows).
    GPUTextureRef acquireExact(int width, int height, GPUPixelFormat format);

    // Textures made so far; a stream of equal frames leaves it unchanged after the first frame.
    std::size_t createdCount() const;
    std::size_t idleCount() const;
    // Deletes every idle texture.
    void purge();
    // Called by the owning context, current, before it goes: idle textures are deleted now, those still in use
    // are forgotten when let go (their names went with the context).
    void detach();

private:
    friend class GPUTexture;
    void giveBack(GPUTexture* texture);
    GPUTextureRef find(int width, int height, GPUPixelFormat format, bool exact);
    GPUTextureRef create(int width, int height, GPUPixelFormat format);

    mutable std::mutex mutex_;
    // Let go textures, oldest first. Letting go never calls OpenGL, so it is safe on any thread; textures over
    // the limit are deleted by the next acquire, which runs with the context current.
    std::vector<GPUTexture*> idle_;
    std::size_t maxIdle_;
    std::size_t created_ = 0;
    bool detached_ = false;
};

}  // namespace tavrin
