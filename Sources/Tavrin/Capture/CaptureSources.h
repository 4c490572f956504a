#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Picker/CapturableWindow.h"
#include "TavrinCore/Picker/TargetPickerModel.h"

class QScreen;

namespace tavrin {

class X11Connection;

// The X server the application's own lookups use, opened on first use (and again after it broke); null when no
// server answers.
X11Connection* applicationDisplay();

namespace CapturableWindows {

// The recordable windows on screen, front-most first; this process's own windows only when includingOwn.
std::vector<CapturableWindow> onScreen(bool includingOwn);
// The icon a window gives itself (_NET_WM_ICON), its largest picture; null when it has none.
QImage icon(std::uint32_t windowID);

}  // namespace CapturableWindows

// Screens and the capture's display ids (1-based, in the order of the X server's monitors). Qt's screen space is
// already the global space: top-left origin of the virtual desktop, y down, in points.
namespace ScreenSpace {

std::uint32_t displayID(const QScreen* screen);
QScreen* screen(std::uint32_t displayID);
Rect globalFrame(const QScreen* screen);
// The screens in the system's order.
std::vector<QScreen*> screens();

}  // namespace ScreenSpace

// A camera, microphone or connected device's screen that a take can use.
struct CaptureDeviceInfo {
    // What the engine opens: "/dev/videoN" for V4L2, the source name for PulseAudio.
    std::string uniqueID;
    std::string localizedName;
    bool operator==(const CaptureDeviceInfo&) const = default;
};

namespace CaptureDevices {

// V4L2 devices that capture video, by their card names.
std::vector<CaptureDeviceInfo> cameras();
// PulseAudio sources other than the monitors of sinks; empty when no sound server answers.
std::vector<CaptureDeviceInfo> microphones();
// Connected phones' and tablets' screens: whatever V4L2 shows of them (their driver names a phone or tablet).
std::vector<CaptureDeviceInfo> iOSDevices();

}  // namespace CaptureDevices

// The displays and windows of this desktop, for the target picker.
class DesktopPickerEnvironment final : public PickerEnvironment {
public:
    std::vector<std::uint32_t> displayIDs() const override;
    std::optional<Rect> displayBounds(std::uint32_t displayID) const override;
    std::vector<CapturableWindow> windows(bool includingOwn) const override;
};

}  // namespace tavrin
