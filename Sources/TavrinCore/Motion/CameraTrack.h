#pragma once

#include <span>

#include "TavrinCore/Model/AnimationsConfig.h"
#include "TavrinCore/Model/ZoomRange.h"
#include "TavrinCore/Motion/CameraSample.h"
#include "TavrinCore/Motion/CursorTrack.h"
#include "TavrinCore/Motion/SampledTrack.h"

namespace tavrin {

// The whole-frame camera over the time base of the zoom ranges, sampled 120 times a second and moved by
// springs: its scale follows the active zoom's level and its focus the zoom's point or the cursor.
struct CameraTrack {
    static constexpr double stepMs = 1000.0 / 120;

    SampledTrack<CameraSample> track;

    // zooms in any order; cursor, when given, is read at the zooms' own times; startEarly begins each zoom's
    // motion 400 ms ahead of its range.
    CameraTrack(std::span<const ZoomRange> zooms, const CursorTrack* cursor, double durationMs,
                const SpringConfig& spring, bool startEarly);
};

}  // namespace tavrin
