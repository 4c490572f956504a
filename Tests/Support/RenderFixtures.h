#pragma once

#include <QImage>

#include <optional>

#include "TavrinCore/Model/FrameLayout.h"
#include "TavrinCore/Model/StylesConfig.h"
#include "TavrinCore/Render/FrameCompositor.h"

namespace tavrin::testing {

// A frame of background, window shadow and screen, the screen aspect-fitted into the layout's rest rect with
// continuous corners: the layers this part of the compositor draws, put together the way composition does.
GPUImage composeSampleFrame(FrameCompositor& compositor, const StylesConfig& styles, const FrameLayout& layout,
                            const GPUImage& screen, const FrameState& state,
                            const std::optional<QImage>& picture = std::nullopt);

}  // namespace tavrin::testing
