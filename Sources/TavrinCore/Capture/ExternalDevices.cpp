#include "TavrinCore/Capture/ExternalDevices.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>

#include <cctype>
#include <cstring>

#include "TavrinCore/Platform/FileDescriptor.h"

namespace tavrin::ExternalDevices {

namespace {

// "1-2", "3-1.4.2": a USB device named by its bus and the ports on the way to it.
bool isUSBDeviceName(std::string_view component) {
    const auto dash = component.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == component.size()) {
        return false;
    }
    for (std::size_t i = 0; i < component.size(); ++i) {
        const char c = component[i];
        const bool allowed = std::isdigit(static_cast<unsigned char>(c)) != 0 || (i == dash) ||
                             (c == '.' && i > dash + 1 && component[i - 1] != '.' && i + 1 < component.size());
        if (!allowed) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> usbDevice(std::string_view sysfsPath) {
    std::optional<std::size_t> end;
    std::size_t start = 0;
    while (start < sysfsPath.size()) {
        std::size_t next = sysfsPath.find('/', start);
        if (next == std::string_view::npos) {
            next = sysfsPath.size();
        }
        if (isUSBDeviceName(sysfsPath.substr(start, next - start))) {
            end = next;
        }
        start = next + 1;
    }
    if (!end) {
        return std::nullopt;
    }
    return std::string(sysfsPath.substr(0, *end));
}

std::optional<std::string> audioSourceFor(std::string_view videoSysfsPath,
                                          const std::vector<PulseRecordStream::Source>& sources) {
    const auto device = usbDevice(videoSysfsPath);
    if (!device) {
        return std::nullopt;
    }
    for (const auto& source : sources) {
        if (source.isMonitor || source.sysfsPath.size() <= device->size()) {
            continue;
        }
        if (source.sysfsPath.compare(0, device->size(), *device) == 0 && source.sysfsPath[device->size()] == '/') {
            return source.name;
        }
    }
    return std::nullopt;
}

std::optional<std::string> videoSysfsPath(const std::filesystem::path& deviceNode, const std::filesystem::path& sys) {
    const std::string node = deviceNode.filename().string();
    if (node.rfind("video", 0) != 0) {
        return std::nullopt;
    }
    std::error_code error;
    const std::filesystem::path resolved =
        std::filesystem::canonical(sys / "class" / "video4linux" / node / "device", error);
    if (error) {
        return std::nullopt;
    }
    const std::string full = resolved.string();
    const std::string prefix = std::filesystem::canonical(sys, error).string();
    if (error || full.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    return full.substr(prefix.size());
}

std::optional<std::string> name(const std::string& deviceNode) {
    const FileDescriptor device(::open(deviceNode.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!device) {
        return std::nullopt;
    }
    v4l2_capability capability{};
    if (::ioctl(device.get(), VIDIOC_QUERYCAP, &capability) != 0) {
        return std::nullopt;
    }
    const auto* card = reinterpret_cast<const char*>(capability.card);
    return std::string(card, strnlen(card, sizeof capability.card));
}

}  // namespace tavrin::ExternalDevices
