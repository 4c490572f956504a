#include "TavrinCore/Capture/CaptureError.h"

#include <string>

#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Media/MediaError.h"

namespace tavrin {

void throwCaptureError(std::string_view what, int ffmpegCode) {
    throw StudioError::capture(std::string(what) + ": " + ffmpegErrorText(ffmpegCode));
}

}  // namespace tavrin
