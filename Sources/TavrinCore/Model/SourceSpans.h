#pragma once

#include <optional>
#include <vector>

#include "TavrinCore/Foundation/ClosedRange.h"
#include "TavrinCore/Model/ClipSource.h"

namespace tavrin {

// The placed clips of a project on the source axis beside the host recording, which holds 0...hostDurationMs.
// Every time that no clip holds belongs to the host, gaps and times past the host's end included.
struct SourceSpans {
    double hostDurationMs = 0;
    std::vector<ClipSource> sources;

    SourceSpans() = default;
    SourceSpans(double hostDurationMs, std::vector<ClipSource> sources)
        : hostDurationMs(hostDurationMs), sources(std::move(sources)) {}

    // A project without clips.
    static SourceSpans single(double hostDurationMs) { return SourceSpans(hostDurationMs, {}); }

    ClosedRange hostSpan() const;
    // The first clip, in list order, whose span holds the time (both ends included); null for the host.
    const ClipSource* sourceContaining(double sourceMs) const;
    // The span of that clip, else the host's.
    ClosedRange spanContaining(double sourceMs) const;
    // Both times belong to the same clip, or both to the host.
    bool sameSource(double a, double b) const;
    // The end of the used source axis.
    double extentMs() const;
    // Where the next imported clip goes: the first whole minute at least one minute past the extent.
    double nextBaseMs() const;

    bool operator==(const SourceSpans&) const = default;
};

}  // namespace tavrin
