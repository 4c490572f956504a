#include "RenderFixtures.h"

#include "TavrinCore/Render/RoundedRectImage.h"

namespace tavrin::testing {

GPUImage composeSampleFrame(FrameCompositor& compositor, const StylesConfig& styles, const FrameLayout& layout,
                            const GPUImage& screen, const FrameState& state,
                            const std::optional<QImage>& picture) {
    const Size canvas = layout.canvas;
    const GPUImage background = compositor.background(styles.background, canvas, picture, state.mesh, &screen);
    const double radius = styles.screenBorderRadius * layout.unit * FrameCompositor::radiusScale;

    FrameCompositor::ShadowInputs in;
    in.backdrop = background;
    in.canvas = canvas;
    in.deviceRect = layout.screen;
    in.clipRect = layout.screen;
    in.screenRadius = radius;
    in.stage = Rect(0, 0, canvas.width, canvas.height);
    in.u = canvas.height / 1080;
    in.layoutUnit = layout.unit;
    in.restRect = layout.screen;
    in.crop = Rect01{0, 0, 1, 1};
    in.cropWidth = screen.extent().width();
    in.screenContent = layout.screen;
    in.videoSize = screen.extent().size;
    const GPUImage shadowed = compositor.windowShadow(in, styles.shadow, state);

    const Rect target = ImageRect::flipped(layout.screen, canvas.height);
    const Rect source = screen.extent();
    const GPUImage placed = screen.translated(-source.minX(), -source.minY())
                                .scaled(target.width() / source.width(), target.height() / source.height())
                                .translated(target.minX(), target.minY());
    const GPUImage corners = RoundedRectImage::make(target, radius, 1, {1, 1, 1, 1});
    return placed.composited(corners, CompositeMode::sourceIn).composited(shadowed);
}

}  // namespace tavrin::testing
