#pragma once

#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// The settings of a mesh-gradient background. JSON: {"intensity": number}.
struct ShotMesh {
    // Strength of the mesh colours, a fraction; stored unclamped.
    double intensity = defaultIntensity;

    static constexpr double defaultIntensity = 0.75;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("intensity", self.intensity);
    }
    TAVRIN_JSON_FIELDS(ShotMesh)

    bool operator==(const ShotMesh&) const = default;
};

}  // namespace tavrin
