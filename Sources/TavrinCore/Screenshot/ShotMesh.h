#pragma once

#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// The settings of a mesh-gradient background. JSON: {"intensity": number}.
struct ShotMesh {
    // Strength of the mesh colours, a fraction; stored unclamped.
    double intensity = defaultIntensity;

    static constexpr double defaultIntensity = 0.75;

    static ShotMesh decode(const JSONDecoder& decoder) { return {decoder.required<double>("intensity")}; }
    JSONTree encode() const {
        JSONObjectEncoder encoder;
        encoder.required("intensity", intensity);
        return std::move(encoder).tree();
    }

    bool operator==(const ShotMesh&) const = default;
};

}  // namespace tavrin
