#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "TavrinCore/Foundation/ClosedRange.h"
#include "TavrinCore/Model/Slice.h"
#include "TavrinCore/Model/ZoomRange.h"

namespace tavrin {

inline void PrintTo(const ClosedRange& range, std::ostream* out) {
    *out << range.lowerBound << "..." << range.upperBound;
}

}  // namespace tavrin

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

// An enabled automatic zoom of level 2 over start...end; the id is "z" + start unless one is given.
inline ZoomRange makeZoom(double startMs, double endMs, std::string id = {}) {
    ZoomRange zoom;
    zoom.id = id.empty() ? "z" + std::to_string(static_cast<long long>(startMs)) : std::move(id);
    zoom.zoom = 2;
    zoom.type = std::string(ZoomRange::followClickGroupsType);
    zoom.manualTargetPoint = {0.5, 0.5};
    zoom.sourceStartMs = startMs;
    zoom.sourceEndMs = endMs;
    return zoom;
}

}  // namespace tavrin::testing
