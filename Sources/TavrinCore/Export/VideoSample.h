#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "TavrinCore/Export/VideoFormat.h"
#include "TavrinCore/Media/MediaTime.h"

namespace tavrin {

// What a sample says about its picture's dependencies; an absent value was never attached.
struct SampleAttachments {
    std::optional<bool> notSync;
    std::optional<bool> dependsOnOthers;

    bool operator==(const SampleAttachments&) const = default;
};

// One encoded picture ready for a movie writer: its NAL units, each behind a 4-byte big-endian length, its
// timing and its format. Samples are in decode order equal to presentation order (no reordering), so they
// carry no decode time. The data is shared: a sample moved onto another format keeps the same bytes.
struct VideoSample {
    std::shared_ptr<const std::vector<std::uint8_t>> data;
    MediaTime pts = MediaTime::invalid();
    MediaTime duration = MediaTime::invalid();
    SampleAttachments attachments;
    std::shared_ptr<const VideoFormat> format;

    // A key frame: nothing says it is not a sync sample.
    bool isSync() const { return !attachments.notSync.value_or(false); }
    std::size_t size() const { return data ? data->size() : 0; }
};

}  // namespace tavrin
