#pragma once

#include <optional>

#include "TavrinCore/Export/PixelBuffer.h"

namespace tavrin {

struct AVBufferPoolDeleter {
    void operator()(AVBufferPool* pool) const { av_buffer_pool_uninit(&pool); }
};

// NV12 pixel buffers of one size whose memory returns to the pool when the last copy of a buffer is gone, so a
// steady stream of frames allocates nothing. Safe to use from several threads.
class PixelBufferPool {
public:
    // Nothing when the size can't be allocated; the pool holds `minimumCount` buffers from the start.
    static std::optional<PixelBufferPool> make(int width, int height, int minimumCount);

    // A buffer from the pool; nothing when memory runs out.
    std::optional<PixelBuffer> take();

    int width() const { return width_; }
    int height() const { return height_; }

private:
    PixelBufferPool() = default;

    std::shared_ptr<AVBufferPool> pool_;
    int width_ = 0;
    int height_ = 0;
    int lumaStride_ = 0;
    int chromaStride_ = 0;
    int chromaOffset_ = 0;
};

}  // namespace tavrin
