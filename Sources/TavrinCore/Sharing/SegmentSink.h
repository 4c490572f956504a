#pragma once

#include <string_view>
#include <vector>

#include "TavrinCore/Sharing/UploadURLs.h"

namespace tavrin {

// The receiver of an export's fragmented-MP4 output. The exporter writes every segment once and in order: the
// initialization segment (holding the export's total duration) first, then each media segment. It remembers the
// first error a write throws, writes nothing after it, and fails the export with it; when an export fails it calls
// cancel() and then, on another thread, abort(). The sink's owner calls finish() after a successful export.
class SegmentSink {
public:
    virtual ~SegmentSink() = default;

    // May block, which holds the writer back. Throws.
    virtual void write(std::string_view segment, bool isInitialization) = 0;
    // Blocks until the sink is done; the parts it stored, empty for a sink that stores none. Throws.
    virtual std::vector<UploadedPart> finish() = 0;
    // Returns at once; later writes and finish() fail.
    virtual void cancel() = 0;
    // Blocks until the sink's work has stopped; never fails.
    virtual void abort() = 0;
};

}  // namespace tavrin
