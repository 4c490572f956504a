#include "TavrinCore/Export/RateControl.h"

#include <cmath>

namespace tavrin {

double RateControl::keyFrameInterval(int width, int height) const {
    if (kind_ != Kind::bitrate) {
        return 2.0;
    }
    return static_cast<std::int64_t>(width) * height <= 2'304'000 ? 0.5 : 2.0;
}

double RateControl::bitrate(int width, int height, double fps, ExportQuality quality) {
    const double pixels = static_cast<double>(width) * static_cast<double>(height);
    return std::floor(fps * pixels * ExportQualities::bitrateFactor(quality));
}

std::optional<double> RateControl::quality(int quantizer, ExportCodec codec) {
    struct Row {
        int quantizer;
        double h264;
        double h265;
    };
    static constexpr Row rows[] = {{14, 0.86, 0.88}, {24, 0.68, 0.72}, {30, 0.56, 0.64}, {42, 0.26, 0.33}};
    if (codec == ExportCodec::both) {
        return std::nullopt;
    }
    for (const Row& row : rows) {
        if (row.quantizer == quantizer) {
            return codec == ExportCodec::h264 ? row.h264 : row.h265;
        }
    }
    return std::nullopt;
}

int RateControl::openH264QP(ExportQuality quality, int /*height*/) {
    switch (quality) {
    case ExportQuality::studio: return 15;
    case ExportQuality::socialMedia: return 22;
    case ExportQuality::webHigh: return 28;
    case ExportQuality::webLow: return 39;
    }
    return 22;
}

}  // namespace tavrin
