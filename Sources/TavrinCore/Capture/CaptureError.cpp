#include "TavrinCore/Capture/CaptureError.h"

#include <string>

#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Media/MediaError.h"

namespace tavrin {

CaptureError::CaptureError(Case errorCase) : TavrinError(std::string(description(errorCase))), case_(errorCase) {}

std::string_view CaptureError::description(Case errorCase) {
    switch (errorCase) {
        case Case::displayNotFound:
            return "The display is no longer connected.";
        case Case::windowNotFound:
            return "The window is no longer on screen.";
        case Case::emptyArea:
            return "The area is outside the display.";
        case Case::noFrames:
            return "The screen sent no picture.";
        case Case::appsNotRunning:
            return "None of the task's apps is open.";
    }
    return {};
}

void throwCaptureError(std::string_view what, int ffmpegCode) {
    throw StudioError::capture(std::string(what) + ": " + ffmpegErrorText(ffmpegCode));
}

}  // namespace tavrin
