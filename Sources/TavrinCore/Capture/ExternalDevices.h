#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Platform/PulseRecordStream.h"

namespace tavrin {

// Connected devices: a phone or tablet whose screen a USB bridge or capture card shows as a V4L2 device
// (/dev/videoN), and the sound card that comes with it on the same USB device.
namespace ExternalDevices {

// The sysfs path of the USB device a kernel device belongs to: its path up to the last "bus-port" component
// ("/devices/pci0000:00/0000:00:14.0/usb1/1-2" for ".../usb1/1-2/1-2:1.0/video4linux/video0"); absent off USB.
std::optional<std::string> usbDevice(std::string_view sysfsPath);

// The name of the source among `sources` that sits on the same USB device as the video device; monitors never.
std::optional<std::string> audioSourceFor(std::string_view videoSysfsPath,
                                          const std::vector<PulseRecordStream::Source>& sources);

// The sysfs path ("/devices/...") of a V4L2 device node, read from `sys`/class/video4linux; absent when the
// node is no V4L2 device.
std::optional<std::string> videoSysfsPath(const std::filesystem::path& deviceNode,
                                          const std::filesystem::path& sys = "/sys");

// The V4L2 device's own name (its card name); absent when it can't be asked.
std::optional<std::string> name(const std::string& deviceNode);

}  // namespace ExternalDevices

}  // namespace tavrin
