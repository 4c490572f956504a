#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// The device-frame settings of a device screenshot. Reading repairs values of the wrong form or out of range;
// writing keeps them as they are.
struct ShotDevice {
    bool frameEnabled = true;
    // "<device> <colour>" or "<device>" from the device catalogue; absent: chosen from the image's size.
    std::optional<std::string> frameKey;
    bool flipped = false;
    double zoom = 1;
    // Centre of the zoomed view in fractions of the composition, y up.
    Point focus{0.5, 0.5};

    static constexpr double minimumZoom = 0.75;
    static constexpr double maximumZoom = 4;

    ShotDevice() = default;
    ShotDevice(bool enabled, std::optional<std::string> key) : frameEnabled(enabled), frameKey(std::move(key)) {}

    // A zoom made valid: 1 when not finite, otherwise clamped to the zoom range.
    static double validZoom(double zoom);

    static ShotDevice decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    bool operator==(const ShotDevice&) const = default;
    std::size_t hashValue() const;
};

}  // namespace tavrin
