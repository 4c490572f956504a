#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "TavrinCore/Capture/CaptureBackend.h"
#include "TavrinCore/Capture/ResolvedCapture.h"

namespace tavrin {

class X11Connection;

// The capture backend of a Linux desktop: displays, windows, areas and applications of the X11 display, the
// microphone and system audio of the PulseAudio server. Displays are RandR's monitors, numbered from 1 in
// RandR's order; windows are the window manager's client windows; an application is a process, named by
// the class of its windows.
class LinuxCaptureBackend final : public CaptureBackend {
public:
    // The display named, or $DISPLAY.
    explicit LinuxCaptureBackend(std::string displayName = {});
    ~LinuxCaptureBackend() override;

    // What can be captured now. Throws X11Error without a display.
    ShareableContent shareableContent();

    CaptureArea resolve(const CaptureTarget& target, const CaptureExclusions& exclusions,
                        double minimumAreaSide) override;
    std::unique_ptr<CaptureSource> makeScreenSource(const CaptureArea& area,
                                                    const StreamConfiguration& configuration) override;
    std::unique_ptr<CaptureSource> makeMicrophoneSource(const StreamConfiguration& configuration) override;
    std::unique_ptr<CaptureSource> makeSystemAudioSource(const SystemAudio& systemAudio,
                                                         const CaptureArea& area) override;
    // V4L2 cameras, named by their device path ("/dev/video0").
    std::unique_ptr<CaptureDeviceSource> findCamera(const std::string& deviceID, int maxHeight) override;
    std::optional<ExternalDevice> findExternalDevice(const std::string& deviceID) override;
    // XInput2 on the same display.
    std::unique_ptr<TakeInputLog> makeInputLog() override;
    // Lists the window manager's windows by their frames (decorations included) on a connection of its own,
    // and makes the applications' selection again from them as the screen source does.
    std::unique_ptr<TakeWindowSampler> makeWindowSampler(const CaptureArea& area,
                                                         TakeWindowSampler::RecordingMs recordingMs) override;

    // The last target resolved.
    std::optional<ResolvedCapture> resolved() const;

private:
    X11Connection& connection();

    std::string displayName_;
    mutable std::mutex mutex_;
    std::unique_ptr<X11Connection> connection_;
    std::optional<ResolvedCapture> resolved_;
    std::optional<CaptureTarget> target_;
    std::optional<CaptureExclusions> exclusions_;
};

}  // namespace tavrin
