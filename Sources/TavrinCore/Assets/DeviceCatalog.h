#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// Which devices the device-frame artwork stands for ("devices.json" in the "Devices" resource folder): names,
// colour variants and screen sizes in points. It turns a device and a colour into the frame key of its picture
// ("<name>.png" or "<name> <colour>.png") and picks the device whose screen shape matches a recording.
struct DeviceCatalog {
    struct Device {
        std::string name;
        std::optional<std::vector<std::string>> colors;
        double screenWidth = 0;
        double screenHeight = 0;

        // The name, or the name, a space and the colour (the first colour when none is given).
        std::string key(std::optional<std::string_view> color = std::nullopt) const;
        // |aspect of the size − aspect of the screen|, rounded to a multiple of 0.001.
        double aspectDistance(Size size) const;

        template <class Self, class Visit>
        static void forEachField(Self& self, Visit&& visit) {
            visit("name", self.name);
            visit("colors", self.colors);
            visit("screenWidth", self.screenWidth);
            visit("screenHeight", self.screenHeight);
        }
        TAVRIN_JSON_FIELDS(Device)
        bool operator==(const Device&) const = default;
    };

    std::vector<Device> devices;

    static constexpr double perfectTolerance = 0;
    static constexpr double flexibleTolerance = 0.1;

    // Reads and decodes a catalogue file; throws TavrinError (unreadable file) or the JSON errors.
    static DeviceCatalog load(const std::filesystem::path& file);
    static DeviceCatalog parse(std::string_view bytes);
    // "devices.json" of the shipped Devices folder, read on every call; absent when missing or undecodable.
    static std::optional<DeviceCatalog> bundled();
    // The shared catalogue, loaded once; absent when missing, undecodable or empty.
    static const std::optional<DeviceCatalog>& available();

    // The devices within the tolerance of a size's aspect, in catalogue order.
    std::vector<Device> devicesMatching(Size size, double tolerance) const;
    // The frame key of the best-matching device within the flexible tolerance (no orientation swap).
    std::optional<std::string> automaticKey(Size size) const;

    bool operator==(const DeviceCatalog&) const = default;
};

}  // namespace tavrin
