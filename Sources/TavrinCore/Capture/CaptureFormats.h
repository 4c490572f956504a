#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tavrin {

// One way a capture device can deliver pictures: its size, the fastest frame rate it allows and its pixel
// format (an FFmpeg pixel format name such as "nv12" or "yuyv422").
struct CaptureFormat {
    int width = 0;
    int height = 0;
    double maxFramesPerSecond = 0;
    std::string pixelFormat;

    bool operator==(const CaptureFormat&) const = default;
};

// Which format a capture device is set to under a height limit.
struct CaptureFormats {
    // The 4:2:0 bi-planar format every capture frame is converted to, preferred among formats of equal merit.
    static constexpr const char* preferredPixelFormat = "nv12";

    // The index of the best format no taller than maxHeight that allows at least 24 frames a second: the
    // tallest; among equal heights one within 0.02 of 16:9; then the preferred pixel format; else the earlier.
    // Nothing when no format qualifies: the device keeps its format.
    static std::optional<std::size_t> choose(int maxHeight, const std::vector<CaptureFormat>& formats);
};

}  // namespace tavrin
