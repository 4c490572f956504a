#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tavrin {

// The quality presets of an export.
enum class ExportQuality { studio, socialMedia, webHigh, webLow };

namespace ExportQualities {

inline constexpr std::array<ExportQuality, 4> allCases{ExportQuality::studio, ExportQuality::socialMedia,
                                                       ExportQuality::webHigh, ExportQuality::webLow};

// "studio", "social-media", "web-high", "web-low".
std::string_view rawValue(ExportQuality quality);
std::optional<ExportQuality> fromRawValue(std::string_view raw);
// "Studio", "Social Media", "Web", "Web (Low)".
std::string_view title(ExportQuality quality);
// Bits per pixel and frame of the hardware encoder's average bit rate.
double bitrateFactor(ExportQuality quality);
// The hardware encoder's fixed quantiser.
int quantizer(ExportQuality quality);

}  // namespace ExportQualities

}  // namespace tavrin
