#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tavrin {

// The two formats of an image link.
enum class ShareImageFormat { jpg, png };

namespace ShareImageFormats {

inline constexpr std::array<ShareImageFormat, 2> allCases = {ShareImageFormat::jpg, ShareImageFormat::png};

// "jpg" or "png": the image type the link requests send.
std::string_view rawValue(ShareImageFormat format);
// Exactly "jpg" or "png"; absent for any other text ("PNG" included).
std::optional<ShareImageFormat> fromRawValue(std::string_view text);
// The content type of the image's upload.
std::string_view mimeType(ShareImageFormat format);

}  // namespace ShareImageFormats

}  // namespace tavrin
