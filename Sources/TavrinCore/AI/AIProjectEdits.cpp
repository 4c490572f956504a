#include "TavrinCore/AI/AIProjectEdits.h"

#include <cmath>

#include "TavrinCore/Model/ProjectDocument.h"

namespace tavrin::AIProjectEdits {

std::optional<Size> recordingSize(const ProjectDocument& document) {
    const RecorderSession* session = document.displaySession();
    if (session == nullptr) {
        return std::nullopt;
    }
    std::optional<Size> video;
    if (session->videoSize && session->videoSize->width > 0 && session->videoSize->height > 0) {
        video = Size{session->videoSize->width, session->videoSize->height};
    }
    if (!session->bounds || !(session->bounds->width > 0) || !(session->bounds->height > 0)) {
        return video;
    }
    const Size bounds{session->bounds->width, session->bounds->height};
    if (video && std::abs(bounds.width / bounds.height - video->width / video->height) >= 0.02) {
        return video;
    }
    return bounds;
}

}  // namespace tavrin::AIProjectEdits
