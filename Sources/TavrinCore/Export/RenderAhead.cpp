#include "TavrinCore/Export/RenderAhead.h"

#include "TavrinCore/Foundation/StudioError.h"

namespace tavrin {

namespace {

// Buffers the pool holds from the start.
constexpr int minimumBufferCount = 6;

PixelBufferPool makePool(int width, int height) {
    std::optional<PixelBufferPool> pool = PixelBufferPool::make(width, height, minimumBufferCount);
    if (!pool) {
        throw StudioError::render("no pixel buffers");
    }
    return std::move(*pool);
}

}  // namespace

RenderAhead::RenderAhead(std::shared_ptr<GPURenderer> renderer, int width, int height, int depth)
    : renderer_(std::move(renderer)), pool_(makePool(width, height)), depth_(depth) {}

bool RenderAhead::submit(const GPUImage& image, int index) {
    {
        std::unique_lock lock(mutex_);
        while (static_cast<int>(queue_.size()) >= depth_) {
            if (failed_) {
                return false;
            }
            condition_.wait(lock);
        }
        if (failed_) {
            return false;
        }
    }
    std::optional<PixelBuffer> buffer = pool_.take();
    if (!buffer) {
        throw StudioError::render("no pixel buffer");
    }
    renderer_->readNV12(image, Rect{0, 0, static_cast<double>(width()), static_cast<double>(height())},
                        buffer->target());
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Frame{index, std::move(*buffer)});
    }
    condition_.notify_all();
    return true;
}

std::optional<RenderAhead::Frame> RenderAhead::next() {
    std::optional<Frame> frame;
    {
        std::unique_lock lock(mutex_);
        while (queue_.empty()) {
            if (finished_) {
                return std::nullopt;
            }
            condition_.wait(lock);
        }
        frame = std::move(queue_.front());
        queue_.pop_front();
    }
    condition_.notify_all();
    return frame;
}

void RenderAhead::finish() {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    condition_.notify_all();
}

void RenderAhead::fail() {
    {
        std::lock_guard lock(mutex_);
        failed_ = true;
    }
    condition_.notify_all();
}

}  // namespace tavrin
