#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavrin {

// The YUV to RGB matrix of a video stream.
enum class YUVMatrix { bt601, bt709, bt2020 };

// A decoded video frame in memory, as the decoder left it; nothing is copied until it is uploaded.
struct VideoFrameView {
    enum class Layout {
        nv12,     // 8-bit Y plane, then interleaved Cb Cr at half width and height
        yuv420p,  // 8-bit Y, Cb and Cr planes, chroma at half width and height
        p010,     // 16-bit words holding 10 bits at the top; Y, then interleaved Cb Cr at half size
    };

    Layout layout = Layout::nv12;
    int width = 0;
    int height = 0;
    // Rows from the top; strides in bytes.
    std::array<const std::uint8_t*, 3> planes{};
    std::array<std::size_t, 3> strides{};
    YUVMatrix matrix = YUVMatrix::bt709;
    // Full-range (0...255) samples instead of video range (16...235 luma, 16...240 chroma).
    bool fullRange = false;
};

// Where an NV12 read-back goes: rows from the top, strides in bytes; chroma rows hold width/2 (rounded up)
// pairs of Cb Cr and there are height/2 (rounded up) of them.
struct NV12Target {
    std::uint8_t* luma = nullptr;
    std::size_t lumaStride = 0;
    std::uint8_t* chroma = nullptr;
    std::size_t chromaStride = 0;
    YUVMatrix matrix = YUVMatrix::bt709;
    bool fullRange = false;
};

}  // namespace tavrin
