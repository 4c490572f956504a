#pragma once

#include <QImage>

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>

#include "TavrinCore/Capture/CaptureBackend.h"
#include "TavrinCore/Capture/CaptureSource.h"

namespace tavrin {

// One still picture of a connected device's screen: the first frame the device sends, within a few seconds.
namespace DeviceScreenshot {

inline constexpr std::chrono::seconds timeout{4};

// Finds the device (as a device take does), reads its first frame and stops it. Throws StudioError capture
// "the device is no longer connected" when it isn't found, StudioError::deviceSilentMessage when no frame
// arrives within the timeout, the source's error when it can't be used, and CancellationError when the token
// asks to stop first.
QImage capture(CaptureBackend& backend, const std::string& deviceID, std::stop_token stop = {});

// The first frame of the source that converts to a picture, within the timeout; the source is started here
// and stopped before this returns. Throws as capture() does.
QImage firstFrame(DeviceFrameSource& source, std::chrono::milliseconds timeout, std::stop_token stop = {});

// The frame as an sRGB RGBA8 picture (video-range BT.709 to full range); absent for a frame without pictures.
std::optional<QImage> image(const CaptureVideoFrame& frame);

}  // namespace DeviceScreenshot

}  // namespace tavrin
