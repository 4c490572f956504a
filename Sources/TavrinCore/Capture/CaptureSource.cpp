#include "TavrinCore/Capture/CaptureSource.h"

namespace tavrin {

int CaptureVideoFrame::planeCount() const {
    switch (format) {
    case CapturePixelFormat::nv12:
        return 2;
    case CapturePixelFormat::yuv420p:
        return 3;
    case CapturePixelFormat::bgra:
        return 1;
    }
    return 0;
}

bool CaptureVideoFrame::isValid() const {
    if (width <= 0 || height <= 0) {
        return false;
    }
    for (int plane = 0; plane < planeCount(); ++plane) {
        if (planes[static_cast<std::size_t>(plane)] == nullptr || strides[static_cast<std::size_t>(plane)] <= 0) {
            return false;
        }
    }
    return true;
}

bool CaptureAudioBuffer::isValid() const {
    return data != nullptr && frameCount > 0 && sampleRate > 0 && channelCount > 0 && channelCount <= 8;
}

}  // namespace tavrin
