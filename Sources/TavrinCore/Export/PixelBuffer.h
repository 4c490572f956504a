#pragma once

#include <memory>

#include "TavrinCore/Media/FFmpegHandles.h"
#include "TavrinCore/Media/VideoFrameView.h"

namespace tavrin {

// A picture handed to the encoders: 8-bit 4:2:0 with interleaved chroma (NV12), video range, tagged with BT.709
// primaries and matrix and the sRGB transfer function. Copies share the pixels; a buffer is filled once, before it
// is handed on, and only read after that.
class PixelBuffer {
public:
    PixelBuffer() = default;
    // Takes a filled NV12 frame.
    explicit PixelBuffer(ffmpeg::Frame frame) : frame_(std::move(frame)) {}

    explicit operator bool() const { return frame_ != nullptr; }
    int width() const { return frame_->width; }
    int height() const { return frame_->height; }
    const AVFrame* frame() const { return frame_.get(); }
    // Where a renderer writes the pixels, before the buffer is shared.
    NV12Target target() const;

    // A new buffer of its own memory; throws std::bad_alloc.
    static PixelBuffer allocate(int width, int height);
    // Tags a frame with the colour of pixel buffers.
    static void tag(AVFrame* frame);

private:
    std::shared_ptr<AVFrame> frame_;
};

}  // namespace tavrin
