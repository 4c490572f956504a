#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Foundation/GeometryCoding.h"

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
    // A focus made valid: each coordinate clamped to 0...1; the centre when either is not finite.
    static Point validFocus(Point focus);

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        using namespace jsonfields;
        visit("frameEnabled", self.frameEnabled, lenient);
        visit("frameKey", self.frameKey, lenient);
        visit("flipped", self.flipped, lenient);
        visit("zoom", self.zoom, lenient, repaired(validZoom));
        visit("focus", self.focus, lenient, repaired(validFocus));
    }
    TAVRIN_JSON_FIELDS(ShotDevice)

    bool operator==(const ShotDevice&) const = default;
    std::size_t hashValue() const;
};

}  // namespace tavrin
