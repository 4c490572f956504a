#include "TavrinCore/Export/PixelBufferPool.h"

#include <limits>
#include <vector>

namespace tavrin {

namespace {

constexpr int rowAlignment = 64;

int aligned(int value) { return (value + rowAlignment - 1) / rowAlignment * rowAlignment; }

}  // namespace

std::optional<PixelBufferPool> PixelBufferPool::make(int width, int height, int minimumCount) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        return std::nullopt;
    }
    PixelBufferPool pool;
    pool.width_ = width;
    pool.height_ = height;
    pool.lumaStride_ = aligned(width);
    pool.chromaStride_ = aligned(2 * ((width + 1) / 2));
    pool.chromaOffset_ = pool.lumaStride_ * height;
    const std::size_t size = static_cast<std::size_t>(pool.chromaOffset_) +
                             static_cast<std::size_t>(pool.chromaStride_) * static_cast<std::size_t>((height + 1) / 2) +
                             AV_INPUT_BUFFER_PADDING_SIZE;
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    AVBufferPool* raw = av_buffer_pool_init(size, av_buffer_allocz);
    if (raw == nullptr) {
        return std::nullopt;
    }
    pool.pool_.reset(raw, AVBufferPoolDeleter());
    std::vector<PixelBuffer> warm;
    for (int i = 0; i < minimumCount; ++i) {
        std::optional<PixelBuffer> buffer = pool.take();
        if (!buffer) {
            return std::nullopt;
        }
        warm.push_back(std::move(*buffer));
    }
    return pool;
}

std::optional<PixelBuffer> PixelBufferPool::take() {
    AVBufferRef* buffer = av_buffer_pool_get(pool_.get());
    if (buffer == nullptr) {
        return std::nullopt;
    }
    AVFrame* raw = av_frame_alloc();
    if (raw == nullptr) {
        av_buffer_unref(&buffer);
        return std::nullopt;
    }
    ffmpeg::Frame frame(raw);
    frame->buf[0] = buffer;
    frame->format = AV_PIX_FMT_NV12;
    frame->width = width_;
    frame->height = height_;
    frame->data[0] = buffer->data;
    frame->linesize[0] = lumaStride_;
    frame->data[1] = buffer->data + chromaOffset_;
    frame->linesize[1] = chromaStride_;
    PixelBuffer::tag(frame.get());
    return PixelBuffer(std::move(frame));
}

}  // namespace tavrin
