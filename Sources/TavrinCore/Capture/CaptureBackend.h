#pragma once

#include <memory>

#include "TavrinCore/Capture/CaptureDeviceSource.h"
#include "TavrinCore/Capture/CaptureSource.h"
#include "TavrinCore/Capture/CaptureTarget.h"
#include "TavrinCore/Capture/StreamConfiguration.h"

namespace tavrin {

// The platform's side of a take: it resolves the target and makes the live sources of the screen, the
// microphone and the system's audio. The recorder starts and stops the sources; each delivers from a thread
// of its own.
class CaptureBackend {
public:
    virtual ~CaptureBackend() = default;

    // The rectangle, scale, display and hidden windows of the target with the exclusions; areas with a side
    // below `minimumAreaSide` points are refused. Throws.
    virtual CaptureArea resolve(const CaptureTarget& target, const CaptureExclusions& exclusions,
                                double minimumAreaSide) = 0;
    // The screen of the resolved area, with the microphone and all system audio when the configuration asks
    // for them and the source can deliver them itself. Throws.
    virtual std::unique_ptr<CaptureSource> makeScreenSource(const CaptureArea& area,
                                                            const StreamConfiguration& configuration) = 0;
    // The microphone, for a configuration whose screen source does not deliver it; null when the screen source
    // does. Throws.
    virtual std::unique_ptr<CaptureSource> makeMicrophoneSource(const StreamConfiguration& configuration) = 0;
    // The system's audio (all of it or the chosen applications'), for a configuration whose screen source does
    // not deliver it; null when the screen source does. Throws.
    virtual std::unique_ptr<CaptureSource> makeSystemAudioSource(const SystemAudio& systemAudio,
                                                                 const CaptureArea& area) = 0;
    // The camera with the unique identifier, video only, its format chosen under the height limit; null while
    // no such camera is there. Throws when it is there but can't be used.
    virtual std::unique_ptr<CaptureDeviceSource> findCamera(const std::string& deviceID, int maxHeight) = 0;
};

}  // namespace tavrin
