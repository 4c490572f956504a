#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "TavrinCore/Export/PixelBufferPool.h"
#include "TavrinCore/Render/GPU/GPURenderer.h"

namespace tavrin {

// Lets the renderer work on the next frames while the encoder works on the current one: the producer submits
// composed frame images, each is rendered into a fresh NV12 buffer of a pool, and the consumer takes the buffers
// in submission order. At most `depth` frames wait. One producer thread and one consumer thread.
//
// The image is rendered and read back on the producer's thread, the one its OpenGL context belongs to, while the
// consumer encodes the frames rendered before it.
class RenderAhead {
public:
    struct Frame {
        int index = 0;
        PixelBuffer pixelBuffer;
    };

    // Throws StudioError (render) "no pixel buffers" when the pool can't be made.
    RenderAhead(std::shared_ptr<GPURenderer> renderer, int width, int height, int depth);

    // Renders the image over (0, 0, width, height) and queues it, waiting while `depth` frames wait. False when
    // the consumer has failed: the producer stops. Throws "no pixel buffer", or the renderer's error.
    bool submit(const GPUImage& image, int index);
    // The oldest frame; waits while none is queued; nothing once the producer has finished and all are taken.
    std::optional<Frame> next();
    // The producer has no more frames.
    void finish();
    // The consumer stops taking frames; a waiting producer is woken and told to stop.
    void fail();

    int width() const { return pool_.width(); }
    int height() const { return pool_.height(); }

private:
    std::shared_ptr<GPURenderer> renderer_;
    PixelBufferPool pool_;
    int depth_;
    std::mutex mutex_;
    std::condition_variable condition_;
    std::deque<Frame> queue_;
    bool finished_ = false;
    bool failed_ = false;
};

}  // namespace tavrin
