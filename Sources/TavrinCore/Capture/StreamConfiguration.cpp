#include "TavrinCore/Capture/StreamConfiguration.h"

#include <cmath>
#include <limits>

#include "TavrinCore/Foundation/StudioError.h"

namespace tavrin {

int StreamConfiguration::evenPixels(double points, double scale) {
    const double pixels = std::trunc(points * scale);
    if (!std::isfinite(pixels) || pixels < 2 || pixels > std::numeric_limits<int>::max()) {
        throw StudioError::capture("a capture of " + std::to_string(points) + " points can't be configured");
    }
    return static_cast<int>(pixels) & ~1;
}

StreamConfiguration StreamConfiguration::make(const CaptureArea& area, const ScreenRecorderOptions& options) {
    if (options.fps < 1 || options.fps > std::numeric_limits<std::int32_t>::max()) {
        throw StudioError::capture("the frame rate " + std::to_string(options.fps) + " can't be recorded");
    }
    StreamConfiguration configuration;
    configuration.sourceRect = area.sourceRect;
    configuration.width = evenPixels(area.bounds.width, area.scale);
    configuration.height = evenPixels(area.bounds.height, area.scale);
    configuration.framesPerSecond = static_cast<int>(options.fps);
    if (options.captureMicrophone) {
        configuration.captureMicrophone = true;
        configuration.microphoneDeviceID = options.microphoneDeviceID;
    }
    if (options.systemAudio.kind == SystemAudio::Kind::all) {
        configuration.capturesAudio = true;
        configuration.excludesCurrentProcessAudio = true;
        configuration.sampleRate = 48000;
        configuration.channelCount = 2;
    }
    return configuration;
}

}  // namespace tavrin
