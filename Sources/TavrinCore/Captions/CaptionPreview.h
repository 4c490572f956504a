#pragma once

#include <QImage>

#include <optional>
#include <string_view>

#include "TavrinCore/Model/CaptionsConfig.h"

namespace tavrin {

// Pictures of a caption style made with the real caption pipeline: one large word over a backdrop, as the
// caption scheme picker shows them.
namespace CaptionPreview {

inline constexpr std::string_view sampleText = "Hello";

// The backdrop with the text captioned on it in the settings' colours, box style and font (large, steady, bottom
// centre); none for a backdrop without area.
std::optional<QImage> image(std::string_view text, const CaptionsConfig& captions, const QImage& backdrop);
// A colourful gradient with a light window on it; none for a size without area.
std::optional<QImage> sampleBackdrop(int width, int height);

}  // namespace CaptionPreview

}  // namespace tavrin
