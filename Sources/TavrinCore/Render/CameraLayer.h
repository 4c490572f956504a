#pragma once

#include <memory>
#include <optional>

#include "TavrinCore/Model/StylesConfig.h"
#include "TavrinCore/Motion/StageGeometry.h"
#include "TavrinCore/Render/DirectionalShadow.h"
#include "TavrinCore/Render/FrameState.h"
#include "TavrinCore/Render/LayerCache.h"

namespace tavrin {

// The camera as a frame shows it: mirrored when asked, scaled to cover its rect (or framed on the speaker's face),
// with rounded corners or cut out along the person's matte, faded by the camera opacity, with its shadow. The
// corner mask and the shadows stay as rendered textures while the rect and the settings stay the same.
class CameraLayer {
public:
    struct Result {
        GPUImage layer;                  // to composite over the frame
        std::optional<GPUImage> shadow;  // a directional shadow that darkens the frame first
    };

    // What one drawing needs; rects are image pixels (y up).
    struct Inputs {
        Rect rect;  // where the camera goes
        const StageGeometry* geometry = nullptr;
        const FrameState* state = nullptr;
        ShadowConfig shadow;
        double u = 1;  // layout unit of the soft shadow
        Rect canvas;
        Rect stage;            // places the directional shadow's light
        double stageUnit = 1;  // canvas height / 1080
        GPUImage matte;        // the person matte of the camera picture as decoded (white: the person)
    };

    explicit CameraLayer(std::shared_ptr<GPURenderer> renderer);

    // The layer for the camera picture (any extent); an empty layer for a picture without area.
    Result draw(const GPUImage& picture, const Inputs& in);

    // The picture moved to the origin and, when mirror is set, flipped within its width.
    static GPUImage normalised(const GPUImage& picture, bool mirror);
    // The picture (extent at the origin) scaled to cover rect, centred or with the focus (0...1, y from the top) on
    // the rect's centre at 1.12 times the covering scale, never leaving a strip of the rect uncovered; cropped to
    // rect.
    static GPUImage fitted(const GPUImage& picture, const Rect& rect, const std::optional<Point>& focus);

    // How many times a corner mask or shadow was rendered and kept; for tests of the cache.
    std::size_t builds() const { return mask_.builds() + soft_.builds() + directional_.builds(); }

private:
    struct MaskKey {
        Rect rect;
        double radius = 0;
        bool operator==(const MaskKey&) const = default;
    };
    struct SoftKey {
        Rect rect;
        double radius = 0;
        double alpha = 0;
        double sigma = 0;
        Rect canvas;
        bool operator==(const SoftKey&) const = default;
    };
    struct DirectionalKey {
        DirectionalShadow shadow;
        Rect canvas;
        bool operator==(const DirectionalKey&) const = default;
    };

    std::shared_ptr<GPURenderer> renderer_;
    LayerCache<MaskKey> mask_;
    LayerCache<SoftKey> soft_;
    LayerCache<DirectionalKey> directional_;
};

}  // namespace tavrin
