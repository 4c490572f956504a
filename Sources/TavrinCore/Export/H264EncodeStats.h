#pragma once

#include <optional>
#include <string>

namespace tavrin {

// The runs of one H.264 export and what became of its software lanes. hardwareRuns + cpuRuns is the number of runs;
// a run moved to hardware by a retirement is not counted again.
struct H264EncodeStats {
    // Runs given to a hardware lane, including the first run and runs held back from the software lanes.
    int hardwareRuns = 0;
    int cpuRuns = 0;
    // Software lanes retired during the export.
    int fallbacks = 0;
    // The first reason recorded: a retirement reason, or "retag: " and the error of a hardware sample that could
    // not be moved onto the shared format.
    std::optional<std::string> fallbackReason;
    int retagFailures = 0;
    // Runs kept on hardware because the owner refused software lanes.
    int heldBackRuns = 0;

    bool laneFailed() const { return fallbacks > 0; }
    bool operator==(const H264EncodeStats&) const = default;
};

}  // namespace tavrin
