#include "TavrinCore/Assets/DeviceCatalog.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "TavrinCore/Assets/DeviceFrames.h"
#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Platform/FileBytes.h"

namespace tavrin {

namespace {

double aspectOf(Size size) { return size.height > 1 ? size.width / size.height : size.width; }

}  // namespace

std::string DeviceCatalog::Device::key(std::optional<std::string_view> color) const {
    if (!colors || colors->empty()) {
        return name;
    }
    return name + " " + std::string(color ? *color : std::string_view(colors->front()));
}

double DeviceCatalog::Device::aspectDistance(Size size) const {
    const double device = screenWidth / std::max(screenHeight, 1.0);
    const double distance = std::abs(aspectOf(size) - device);
    return std::round(distance / 0.001) * 0.001;
}

DeviceCatalog DeviceCatalog::parse(std::string_view bytes) {
    return DeviceCatalog{JSONTree::decode<std::vector<Device>>(JSONTree::parse(bytes))};
}

DeviceCatalog DeviceCatalog::load(const std::filesystem::path& file) {
    errno = 0;
    const auto bytes = FileBytes::read(file);
    if (!bytes) {
        throw TavrinError("The file \"" + file.filename().string() + "\" couldn't be read (" +
                          (errno != 0 ? std::strerror(errno) : "not a readable file") + ").");
    }
    return parse(*bytes);
}

std::optional<DeviceCatalog> DeviceCatalog::bundled() {
    const auto folder = DeviceFrames::bundledDirectory();
    if (!folder) {
        return std::nullopt;
    }
    try {
        return load(*folder / "devices.json");
    } catch (const TavrinError&) {
        return std::nullopt;
    }
}

const std::optional<DeviceCatalog>& DeviceCatalog::available() {
    static std::mutex lock;
    static std::optional<std::optional<DeviceCatalog>> outcome;
    std::lock_guard guard(lock);
    if (!outcome) {
        auto catalog = bundled();
        if (catalog && catalog->devices.empty()) {
            catalog.reset();
        }
        outcome = std::move(catalog);
    }
    return *outcome;
}

std::vector<DeviceCatalog::Device> DeviceCatalog::devicesMatching(Size size, double tolerance) const {
    std::vector<Device> result;
    for (const auto& device : devices) {
        if (device.aspectDistance(size) <= tolerance) {
            result.push_back(device);
        }
    }
    return result;
}

std::optional<std::string> DeviceCatalog::automaticKey(Size size) const {
    const Device* best = nullptr;
    double bestDistance = 0;
    for (const auto& device : devices) {
        const double distance = device.aspectDistance(size);
        if (std::isnan(distance)) {
            continue;
        }
        if (best == nullptr || distance < bestDistance) {
            best = &device;
            bestDistance = distance;
        }
    }
    if (best == nullptr || bestDistance > flexibleTolerance) {
        return std::nullopt;
    }
    return best->key();
}

}  // namespace tavrin
