#pragma once

#include <memory>
#include <optional>
#include <string>

#include "TavrinCore/Capture/CaptureDeviceSource.h"
#include "TavrinCore/Capture/CaptureSource.h"
#include "TavrinCore/Capture/CaptureTarget.h"
#include "TavrinCore/Capture/StreamConfiguration.h"
#include "TavrinCore/Capture/TakeInputLog.h"
#include "TavrinCore/Capture/TakeWindowSampler.h"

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

    // A connected device's screen (read as a connected device: its own timestamps kept, no height limit), the
    // sound it sends along, when it sends any, and its own name.
    struct ExternalDevice {
        std::unique_ptr<CaptureDeviceSource> video;
        std::unique_ptr<CaptureSource> audio;
        std::string name;
    };
    // The connected device with the unique identifier; absent while it is not there (a backend without devices
    // never finds one). Throws when it is there but can't be used.
    virtual std::optional<ExternalDevice> findExternalDevice(const std::string& deviceID) {
        (void)deviceID;
        return std::nullopt;
    }
    // The logger of the mouse, the cursor and the keys for a take; null where the platform offers none.
    virtual std::unique_ptr<TakeInputLog> makeInputLog() { return nullptr; }
    // The window track of the applications take last resolved, on the area's display; null for other takes or
    // where the platform can't list windows.
    virtual std::unique_ptr<TakeWindowSampler> makeWindowSampler(const CaptureArea& /*area*/,
                                                                 TakeWindowSampler::RecordingMs /*recordingMs*/) {
        return nullptr;
    }
};

}  // namespace tavrin
