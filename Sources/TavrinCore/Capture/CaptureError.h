#pragma once

#include <string_view>

namespace tavrin {

// Ends a capture step whose FFmpeg call failed: the error names the step and FFmpeg's reason.
[[noreturn]] void throwCaptureError(std::string_view what, int ffmpegCode);

}  // namespace tavrin
