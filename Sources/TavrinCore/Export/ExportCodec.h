#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tavrin {

// The video codec of an MP4 export: H.264, HEVC, or both written side by side.
enum class ExportCodec { h264, h265, both };

namespace ExportCodecs {

inline constexpr std::array<ExportCodec, 3> allCases{ExportCodec::h264, ExportCodec::h265, ExportCodec::both};

// "h264", "h265", "both".
std::string_view rawValue(ExportCodec codec);
std::optional<ExportCodec> fromRawValue(std::string_view raw);
// "H.264", "HEVC", "Both": also the codec's name in the encoder's messages.
std::string_view title(ExportCodec codec);

}  // namespace ExportCodecs

}  // namespace tavrin
