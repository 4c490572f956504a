#include "TavrinCore/Render/Analyses/PersonSegmenter.h"

namespace tavrin {

PersonSegmenter& PersonSegmenter::shared() {
    static PersonSegmenter segmenter;
    return segmenter;
}

std::optional<QImage> PersonSegmenter::mask(const QImage& picture) {
    // Segmentations run one at a time; with no model to run, none makes a matte.
    const std::lock_guard guard(lock_);
    static_cast<void>(picture);
    return std::nullopt;
}

}  // namespace tavrin
