#include "TavrinCore/Export/ExportCodec.h"

namespace tavrin::ExportCodecs {

std::string_view rawValue(ExportCodec codec) {
    switch (codec) {
    case ExportCodec::h264: return "h264";
    case ExportCodec::h265: return "h265";
    case ExportCodec::both: return "both";
    }
    return "h264";
}

std::string_view title(ExportCodec codec) {
    switch (codec) {
    case ExportCodec::h264: return "H.264";
    case ExportCodec::h265: return "HEVC";
    case ExportCodec::both: return "Both";
    }
    return "H.264";
}

std::optional<ExportCodec> fromRawValue(std::string_view raw) {
    for (const ExportCodec codec : allCases) {
        if (rawValue(codec) == raw) {
            return codec;
        }
    }
    return std::nullopt;
}

}  // namespace tavrin::ExportCodecs
