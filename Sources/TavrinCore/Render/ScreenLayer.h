#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "TavrinCore/Foundation/Rect01.h"
#include "TavrinCore/Model/StylesConfig.h"
#include "TavrinCore/Render/CursorLayer.h"
#include "TavrinCore/Render/FrameCompositor.h"
#include "TavrinCore/Render/FrameState.h"
#include "TavrinCore/Render/LayerCache.h"

namespace tavrin {

// The recording as a frame shows it: cropped, scaled, sharpened when enlarged, bent by click ripples, cut to its
// rounded shape (or to the windows of an AI take, or to a device frame's opening), edged by the inset, with click
// circles and the cursor on top; and the motion-blur sweep that averages it along its path.
//
// Shapes, insets and device art stay as rendered textures while their inputs stay the same, and the common frame
// (rounded screen over the layers under it) is one pass. One caller uses a screen layer at a time.
class ScreenLayer {
public:
    // What stays the same for every drawing of one composition.
    struct Inputs {
        GPUImage screen;                      // the recording after covers and masks, recording pixels
        std::optional<double> windowRadius;   // recording pixels
        double sourceWidth = 0;               // video width × crop width
        double baseRadius = 0;                // canvas pixels
        double canvasHeight = 0;
        Size videoSize;
        Rect01 crop;
        InsetConfig inset;
        std::optional<std::vector<TakeWindows::Shape>> takeWindows;  // absent with a device frame
        double layoutUnit = 1;
        double stageUnit = 1;  // canvas height / 1080
        double stageX = 0;
    };

    explicit ScreenLayer(std::shared_ptr<GPURenderer> renderer);

    // Starts a composition: keeps its state and inputs (the state must outlive the drawing) and empties the
    // sharpening cache.
    void begin(const FrameState& state, Inputs inputs);

    // The layer for placement R (top-down canvas pixels) with the screen clip and the radius and inset factor k,
    // composited over under when under is given (in the same pass where it can).
    GPUImage draw(const Rect& placement, const std::optional<Rect>& clip, double k, const GPUImage& under = {});

    // The average of the layer drawn along the way from a to b; absent when the corners move 0.75 pixels or less.
    template <class Draw>
    std::optional<GPUImage> swept(const Rect& a, const Rect& b, Draw&& drawAt) const {
        const int n = sweepCount(a, b);
        if (n == 0) {
            return std::nullopt;
        }
        GPUImage sum;
        for (int i = 0; i < n; ++i) {
            const double t = double(i) / (n - 1);
            const Rect r(a.minX() + (b.minX() - a.minX()) * t, a.minY() + (b.minY() - a.minY()) * t,
                         a.width() + (b.width() - a.width()) * t, a.height() + (b.height() - a.height()) * t);
            const GPUImage weighted = weightedBy(drawAt(r), 1.0 / n);
            sum = i == 0 ? weighted : weighted.composited(sum, CompositeMode::plus);
        }
        return sum;
    }

    // Sub-frames of a sweep from a to b: 0 for none, else 2 ... 24.
    static int sweepCount(const Rect& a, const Rect& b);
    // The sharpening for a magnification: none up to 1, easing in to all of upscale at 1.25.
    static double sharpeningAmount(double magnification, double upscale);
    // A white mask of the take's windows, cropped to the visible rect (top-down canvas pixels).
    static GPUImage takeWindowsMask(const std::vector<FrameCompositor::TakeWindowRect>& windows, const Rect& visible,
                                    double canvasHeight);
    // The image's coverage scaled by the weight.
    static GPUImage weightedBy(const GPUImage& image, double weight);
    // The layer's one-pass kernel: the placed screen under its inset band, cut by the mask, over what lies below.
    static const GPUKernel& shapeKernel();

    CursorLayer& cursor() { return cursor_; }
    // How many times the cached shape and inset band were rendered; for tests of the cache.
    std::size_t shapeBuilds() const { return mask_.builds() + band_.builds(); }
    // How many times the screen was sharpened since the composition began.
    std::size_t sharpenings() const { return sharpenings_; }

private:
    struct MaskKey {
        Rect rect;
        double radius = 0;
        bool operator==(const MaskKey&) const = default;
    };
    struct BandKey {
        Rect rect;
        double radius = 0;
        double width = 0;
        LinearRGBA color;
        bool operator==(const BandKey&) const = default;
    };
    struct DeviceArt {
        std::string key;
        GPUImage image;
        GPUImage screenMask;
    };

    GPUImage placed(const Rect& d, double amount, bool device);
    const DeviceArt& deviceArt(const DeviceFrames::Frame& device);
    GPUImage shaped(const GPUImage& picture, const GPUImage& band, const GPUImage& mask, const GPUImage& under,
                    const Rect& extent) const;

    std::shared_ptr<GPURenderer> renderer_;
    const FrameState* state_ = nullptr;
    Inputs in_;
    std::optional<std::pair<Rect, GPUImage>> sharpened_;
    std::size_t sharpenings_ = 0;
    LayerCache<MaskKey> mask_;
    LayerCache<BandKey> band_;
    std::optional<DeviceArt> device_;
    std::optional<std::pair<std::string, GPUImage>> overlay_;
    CursorLayer cursor_;
};

}  // namespace tavrin
