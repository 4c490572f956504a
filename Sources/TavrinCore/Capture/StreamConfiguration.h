#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Capture/CaptureSource.h"
#include "TavrinCore/Capture/ScreenRecorderOptions.h"
#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Model/RecordingMetadata.h"

namespace tavrin {

// What a capture target resolved to: the recorded rectangle and its scale, the display and the windows kept out.
struct CaptureArea {
    // In global screen points.
    Bounds bounds;
    // Pixels per point.
    double scale = 1;
    // The part of the display captured, in the display's own points; absent for the whole display or a window.
    std::optional<Rect> sourceRect;
    std::optional<std::uint32_t> displayID;
    std::vector<std::uint32_t> hiddenWindowIDs;
};

// How the screen capture of a take is set up: an even pixel size, at most `framesPerSecond` frames a second,
// NV12 in video range, sRGB with the ITU-R 709 matrix, without the cursor (it is logged, not drawn), at most
// `queueDepth` frames waiting; with the microphone or the system's audio when the take records them.
struct StreamConfiguration {
    std::optional<Rect> sourceRect;
    int width = 0;
    int height = 0;
    int framesPerSecond = 60;
    bool showsCursor = false;
    CapturePixelFormat pixelFormat = CapturePixelFormat::nv12;
    int queueDepth = 8;
    bool captureMicrophone = false;
    std::optional<std::string> microphoneDeviceID;
    // All system audio, without Tavrin's own: 48 kHz stereo.
    bool capturesAudio = false;
    bool excludesCurrentProcessAudio = false;
    int sampleRate = 0;
    int channelCount = 0;

    // The pixels of a side: scale × points truncated, with its lowest bit cleared. Throws StudioError capture
    // when that is not a finite number that fits, or is not positive.
    static int evenPixels(double points, double scale);
    // Throws StudioError capture for a frame rate outside 1 ... 2^31 − 1 or a size that can't be configured.
    static StreamConfiguration make(const CaptureArea& area, const ScreenRecorderOptions& options);

    bool operator==(const StreamConfiguration&) const = default;
};

}  // namespace tavrin
