#include "TavrinCore/Render/Analyses/PersonSegmenter.h"

namespace tavrin {

PersonSegmenter& PersonSegmenter::shared() {
    static PersonSegmenter segmenter;
    return segmenter;
}

std::optional<QImage> PersonSegmenter::mask(const QImage&) {
    return std::nullopt;
}

}  // namespace tavrin
