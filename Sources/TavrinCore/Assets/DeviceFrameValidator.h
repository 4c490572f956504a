#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Assets/DeviceCatalog.h"

namespace tavrin {

// Checks a folder of device-frame artwork: that "devices.json" and the pictures agree, and that every picture
// can be measured and will look right around a recording. Changes nothing on disk.
namespace DeviceFrameValidator {

struct Issue {
    enum class Severity { error, warning };
    Severity severity;
    std::string file;
    std::string message;

    // "error: <file>: <message>" or "warning: <file>: <message>".
    std::string description() const;
    bool operator==(const Issue&) const = default;
};

std::vector<Issue> validate(const std::filesystem::path& directory);
// The issues of one picture; the device is its catalogue entry, when it has one.
std::vector<Issue> validate(std::string_view png, const std::string& file, const DeviceCatalog::Device* device);

}  // namespace DeviceFrameValidator

}  // namespace tavrin
