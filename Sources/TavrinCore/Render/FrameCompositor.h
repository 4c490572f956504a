#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include <QPainter>

#include "TavrinCore/Foundation/HexColor.h"
#include "TavrinCore/Foundation/Rect01.h"
#include "TavrinCore/Model/BackgroundConfig.h"
#include "TavrinCore/Model/StylesConfig.h"
#include "TavrinCore/Render/FrameState.h"
#include "TavrinCore/Render/GPU/GPURenderer.h"
#include "TavrinCore/Render/LayerCache.h"
#include "TavrinCore/Render/ShadowGeometry.h"

namespace tavrin {

struct ProjectConfig;
struct FrameLayout;
class ScreenLayer;
class CameraLayer;

// Draws the layers of an output frame as GPU image recipes. One caller uses a compositor at a time; it keeps the
// rendered background (until the setting or the canvas size changes) and the uploaded device body mask.
class FrameCompositor {
public:
    using ShadowModel = tavrin::ShadowModel;

    // A window of an AI take placed on the canvas (top-down canvas pixels): its corner radius, and trim, the
    // size of one recording pixel on the canvas.
    struct TakeWindowRect {
        Rect rect;
        double radius = 0;
        double trim = 0;
        bool operator==(const TakeWindowRect&) const = default;
    };

    // The shadow of projects drawn in the legacy style.
    static constexpr ShadowModel shadow{3.5, 2.0, 1.0, 1.0, 40};
    // The current style's shadow when the directional one is not used.
    static constexpr ShadowModel shadowV4{1.0, 1.6, 1.0, 0.0, 0.0};
    // Drawn screen radius = screenBorderRadius · unit · radiusScale.
    static constexpr double radiusScale = 0.62;

    explicit FrameCompositor(std::shared_ptr<GPURenderer> renderer);
    ~FrameCompositor();

    GPURenderer& renderer() const { return *renderer_; }

    // --- Composition ---

    // The pictures of one frame.
    struct Pictures {
        GPUImage screen;       // the screen frame as decoded, recording pixels, origin at (0, 0)
        Size videoSize;        // the recording's pixel size
        GPUImage camera;       // the camera frame at this time; empty when there is none
        GPUImage personMatte;  // the person matte of the camera frame as decoded (white: the person); may be empty
        std::optional<QImage> backgroundPicture;  // what BackgroundPicture resolved for the background setting
        std::string projectKey;                   // the project's path; empty without a project
    };

    // The finished output frame over (0, 0, canvas): background (with the zoom's backdrop), window shadow, screen,
    // the whole-frame camera zoom and its blur, camera, loupe, key caps, captions.
    GPUImage compose(const Pictures& pictures, const ProjectConfig& config, const FrameLayout& layout,
                     const FrameState& state);
    // The measured corner radius of the recorded window, in recording pixels, measured once for each project key
    // (an absent radius is kept like a found one).
    std::optional<double> windowCornerRadius(const GPUImage& frame, const std::string& projectKey);
    // How many times a window corner was measured; for tests of the cache.
    std::size_t cornerMeasurements() const { return cornerMeasurements_; }

    ScreenLayer& screenLayer() { return *screenLayer_; }
    CameraLayer& cameraLayer() { return *cameraLayer_; }
    // How many times the key-cap row and caption words were uploaded; for tests of the caches.
    std::size_t keyCapUploads() const { return keyCapUploads_; }
    std::size_t captionUploads() const { return captionUploads_; }

    // --- Backgrounds (image convention: origin bottom-left) ---

    // The full-canvas background over (0, 0, size). picture is what BackgroundPicture resolved for the setting
    // (read only by the image and system kinds); mesh the frame's palette and phase; recording the frame after
    // masks and covers (read only by "none" with blurRecording).
    GPUImage background(const BackgroundConfig& config, Size size, const std::optional<QImage>& picture,
                        const std::optional<FrameState::Mesh>& mesh, const GPUImage* recording);
    // The background before it is rendered; never empty for a size of at least a pixel.
    GPUImage backgroundSource(const BackgroundConfig& config, Size size, const std::optional<QImage>& picture);
    // The image rendered into a texture over the rect; the image itself when that fails.
    GPUImage rasterised(const GPUImage& image, const Rect& rect);
    // Scaled to cover the rect (at the origin), centred, cropped to it.
    static GPUImage aspectFill(const GPUImage& image, const Rect& rect);
    // Covering (0, 0, size), blurred heavily at an eighth of the size.
    static GPUImage blurredFill(const GPUImage& image, Size size);
    // The gradient over (0, 0, size) in whole pixels (at least one).
    static GPUImage gradient(const GradientConfig& gradient, Size size);
    // How many times a cached background kind was rendered; for tests of the cache.
    std::size_t backgroundRenders() const { return backgroundRenders_; }

    // The largest rect of the device picture's aspect that fits in rect, centred; rect itself without a device
    // or when the aspects agree within 0.1 %.
    static Rect deviceRect(const Rect& rect, const DeviceFrames::Frame* device);
    // Colour and alpha scaled by the opacity (0 below 0); the image itself at 1 or more.
    static GPUImage faded(const GPUImage& image, double opacity);
    // Alpha scaled by the opacity; the image itself at 0.999 or more.
    static GPUImage fade(const GPUImage& image, double opacity);

    // --- Window shadow ---

    // What the composition hands the window shadow; rects are top-down canvas pixels.
    struct ShadowInputs {
        GPUImage backdrop;
        Rect deviceRect;       // D
        Rect clipRect;         // C: the screen's clip
        double screenRadius = 0;
        Rect stage;            // K
        double u = 1;          // canvas.height / 1080
        double layoutUnit = 1;
        Rect restRect;         // the screen at rest
        Size canvas;
        Rect01 crop;
        double cropWidth = 0;  // visible width of the recording in recording pixels
        Rect screenContent;    // S
        Size videoSize;
    };
    // The backdrop with the shadow of the recorded window (or of each window of an AI take) on it.
    GPUImage windowShadow(const ShadowInputs& inputs, const ShadowConfig& config, const FrameState& state);
    // The same rendered over the canvas and kept while the backdrop (the same image), the inputs, the setting and
    // the state's windows, device and style stay the same: the frames between zooms draw no shadow.
    GPUImage shadowedBackdrop(const ShadowInputs& inputs, const ShadowConfig& config, const FrameState& state);
    // How many times the kept shadowed backdrop was rendered; for tests of the cache.
    std::size_t shadowRenders() const;
    // The take's windows on the canvas.
    static std::vector<TakeWindowRect> takeWindowRects(const std::vector<TakeWindows::Shape>& shapes,
                                                       const Rect01& crop, double cropWidth,
                                                       const Rect& screenContent, double videoWidth);

private:
    GPUImage keyCapsLayer(const GPUImage& composition, const FrameState& state, Size canvas, double sizeRatio);
    GPUImage captionsLayer(const GPUImage& composition, const FrameState& state, Size canvas);
    GPUImage frost(const GPUImage& backdrop, double sigma, const Rect& canvas);
    GPUImage fallbackGradient(Size size) const;
    GPUImage bodyMask(const DeviceFrames::Frame& device);
    GPUImage flatShadow(const GPUImage& result, const Rect& caster, double radius, Point offset, double sigma,
                        double alpha, double spread, Size canvas) const;

    struct BackgroundKey {
        BackgroundConfig config;
        Size size;
        qint64 picture = 0;
        bool operator==(const BackgroundKey&) const = default;
    };

    struct ShadowKey {
        ShadowInputs inputs;
        ShadowConfig config;
        bool legacyStyle = false;
        std::optional<std::vector<TakeWindows::Shape>> takeWindows;
        std::string device;
        bool operator==(const ShadowKey& other) const;
    };

    std::shared_ptr<GPURenderer> renderer_;
    // Made in the constructor: the key's type must be complete first.
    std::unique_ptr<LayerCache<ShadowKey>> shadowCache_;
    std::optional<std::pair<BackgroundKey, GPUImage>> backgroundCache_;
    std::size_t backgroundRenders_ = 0;
    std::optional<std::pair<std::string, GPUImage>> bodyMaskCache_;

    struct FrostKey {
        const void* backdrop = nullptr;
        double sigma = 0;
        Rect canvas;
        bool operator==(const FrostKey&) const = default;
    };
    struct CaptionWord {
        std::shared_ptr<const void> texture;
        GPUImage image;
        bool used = false;
    };

    std::unique_ptr<ScreenLayer> screenLayer_;
    std::unique_ptr<CameraLayer> cameraLayer_;
    LayerCache<FrostKey> frost_;
    std::optional<std::pair<std::string, std::optional<double>>> windowCornerCache_;
    std::size_t cornerMeasurements_ = 0;
    struct KeyCapRow {
        std::vector<std::string> labels;
        double wholeHeight = 0;
        GPUImage image;
    };
    std::optional<KeyCapRow> keyCapCache_;
    struct CaptionPlan;
    std::size_t keyCapUploads_ = 0;
    std::unique_ptr<CaptionPlan> captionPlan_;
    std::map<const void*, CaptionWord> captionWords_;
    std::size_t captionUploads_ = 0;
};

// Draws a gradient setting with a 2-D painter (screenshots and other CPU pictures).
namespace GradientDrawing {

// The gradient over rect (top-down); points are 0...1 of the rect with y from the top. Stops are taken in
// location order; without stops the rect is filled black.
void draw(const GradientConfig& gradient, const QRectF& rect, QPainter& painter);

}  // namespace GradientDrawing

}  // namespace tavrin
