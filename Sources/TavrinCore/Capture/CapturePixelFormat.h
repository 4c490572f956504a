#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "TavrinCore/Capture/CaptureSource.h"

namespace tavrin {

// FFmpeg's name for the layout of a captured picture.
inline AVPixelFormat avPixelFormat(CapturePixelFormat format) {
    switch (format) {
    case CapturePixelFormat::nv12:
        return AV_PIX_FMT_NV12;
    case CapturePixelFormat::yuv420p:
        return AV_PIX_FMT_YUV420P;
    case CapturePixelFormat::bgra:
        return AV_PIX_FMT_BGR0;
    }
    return AV_PIX_FMT_NONE;
}

}  // namespace tavrin
