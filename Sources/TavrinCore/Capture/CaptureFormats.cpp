#include "TavrinCore/Capture/CaptureFormats.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

bool nearWidescreen(const CaptureFormat& format) {
    const double aspect = static_cast<double>(format.width) / std::max(format.height, 1);
    return std::abs(aspect - 16.0 / 9.0) < 0.02;
}

// Whether the candidate replaces the format kept so far.
bool isBetter(const CaptureFormat& candidate, const CaptureFormat& kept) {
    if (candidate.height != kept.height) {
        return candidate.height > kept.height;
    }
    const bool candidateWide = nearWidescreen(candidate);
    if (candidateWide != nearWidescreen(kept)) {
        return candidateWide;
    }
    return candidate.pixelFormat == CaptureFormats::preferredPixelFormat &&
           kept.pixelFormat != CaptureFormats::preferredPixelFormat;
}

}  // namespace

std::optional<std::size_t> CaptureFormats::choose(int maxHeight, const std::vector<CaptureFormat>& formats) {
    std::optional<std::size_t> best;
    for (std::size_t n = 0; n < formats.size(); ++n) {
        const CaptureFormat& format = formats[n];
        if (format.height > maxHeight || !(format.maxFramesPerSecond >= 24)) {
            continue;
        }
        if (!best || isBetter(format, formats[*best])) {
            best = n;
        }
    }
    return best;
}

}  // namespace tavrin
