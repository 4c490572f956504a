#pragma once

#include <optional>
#include <string>

#include "TavrinCore/Model/Slice.h"

namespace tavrin::testing {

// A slice of the source stretch start...end with the given speed, crossfade and freeze time; the id is
// "start-end" unless one is given.
inline Slice makeSlice(double startMs, double endMs, double timeScale = 1,
                       std::optional<double> crossfadeInMs = std::nullopt,
                       std::optional<double> freezeAtMs = std::nullopt, std::string id = {}) {
    Slice slice;
    slice.id = id.empty() ? std::to_string(static_cast<long long>(startMs)) + "-" +
                                std::to_string(static_cast<long long>(endMs))
                          : std::move(id);
    slice.timeScale = timeScale;
    slice.sourceStartMs = startMs;
    slice.sourceEndMs = endMs;
    slice.crossfadeInMs = crossfadeInMs;
    slice.freezeAtMs = freezeAtMs;
    return slice;
}

}  // namespace tavrin::testing
