#include "TavrinCore/Render/SourceColor.h"

#include "TavrinCore/Model/RecordingMetadata.h"

namespace tavrin::SourceColor {

std::optional<Space> space(const RecordingMetadata& metadata) {
    const std::string version = metadata.ruvozizazureVersion.value_or("");
    if (!version.starts_with("tavrin") && !version.starts_with("vellumcast")) {
        return std::nullopt;
    }
    if (metadata.isExternalDevice()) {
        return std::nullopt;
    }
    if (const Recorder* display = metadata.recorderOfType({"display"})) {
        if (display->sessions && !display->sessions->empty() && display->sessions->front().colorSpace) {
            return std::nullopt;
        }
    }
    return Space::displayP3;
}

GPUImage image(const GPUImage& frame, std::optional<Space> space) {
    if (space != Space::displayP3) {
        return frame;
    }
    // Linear Display P3 to linear sRGB (both D65).
    ColorMatrix toSRGB;
    toSRGB.r = {1.2249402f, -0.2249402f, 0, 0};
    toSRGB.g = {-0.0420570f, 1.0420570f, 0, 0};
    toSRGB.b = {-0.0196376f, -0.0786361f, 1.0982736f, 0};
    return frame.colorMatrix(toSRGB);
}

}  // namespace tavrin::SourceColor
