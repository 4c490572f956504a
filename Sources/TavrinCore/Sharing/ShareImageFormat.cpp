#include "TavrinCore/Sharing/ShareImageFormat.h"

namespace tavrin::ShareImageFormats {

std::string_view rawValue(ShareImageFormat format) { return format == ShareImageFormat::png ? "png" : "jpg"; }

std::optional<ShareImageFormat> fromRawValue(std::string_view text) {
    for (const ShareImageFormat format : allCases) {
        if (rawValue(format) == text) {
            return format;
        }
    }
    return std::nullopt;
}

std::string_view mimeType(ShareImageFormat format) {
    return format == ShareImageFormat::png ? "image/png" : "image/jpeg";
}

}  // namespace tavrin::ShareImageFormats
