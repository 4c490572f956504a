#include "TavrinCore/Export/PixelBuffer.h"

#include <new>

namespace tavrin {

NV12Target PixelBuffer::target() const {
    NV12Target target;
    target.luma = frame_->data[0];
    target.lumaStride = static_cast<std::size_t>(frame_->linesize[0]);
    target.chroma = frame_->data[1];
    target.chromaStride = static_cast<std::size_t>(frame_->linesize[1]);
    target.matrix = YUVMatrix::bt709;
    target.fullRange = false;
    return target;
}

void PixelBuffer::tag(AVFrame* frame) {
    frame->color_primaries = AVCOL_PRI_BT709;
    frame->color_trc = AVCOL_TRC_IEC61966_2_1;
    frame->colorspace = AVCOL_SPC_BT709;
    frame->color_range = AVCOL_RANGE_MPEG;
}

PixelBuffer PixelBuffer::allocate(int width, int height) {
    ffmpeg::Frame frame = ffmpeg::makeFrame();
    frame->format = AV_PIX_FMT_NV12;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        throw std::bad_alloc();
    }
    tag(frame.get());
    return PixelBuffer(std::move(frame));
}

}  // namespace tavrin
