#pragma once

#include <array>
#include <span>

#include "TavrinCore/Foundation/AffineTransform.h"
#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/ImageRect.h"
#include "TavrinCore/Render/GPU/GPUTexture.h"
#include "TavrinCore/Render/GPU/RefPtr.h"

namespace tavrin {

struct ImageNode;
class GPUKernel;

// A colour of the working space: linear-light sRGB primaries, alpha premultiplied.
struct LinearRGBA {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    // From sRGB-encoded, straight-alpha components.
    static LinearRGBA fromSRGB(double red, double green, double blue, double alpha = 1);
    bool operator==(const LinearRGBA&) const = default;
};

// Porter-Duff and separable compositing of premultiplied colours: the receiver is the source, the argument the
// destination (background).
enum class CompositeMode {
    sourceOver,
    sourceIn,
    sourceOut,
    sourceAtop,
    destinationOver,
    destinationIn,
    destinationOut,
    destinationAtop,
    plus,
    maximum,
    minimum,
    multiply,
    screen,
};

// A colour matrix applied to straight (unpremultiplied) colour: out = (r·c, g·c, b·c, a·c) + bias.
struct ColorMatrix {
    std::array<float, 4> r{1, 0, 0, 0};
    std::array<float, 4> g{0, 1, 0, 0};
    std::array<float, 4> b{0, 0, 1, 0};
    std::array<float, 4> a{0, 0, 0, 1};
    std::array<float, 4> bias{0, 0, 0, 0};
};

// A stop of a linear gradient: sRGB-encoded straight colour; gradients interpolate encoded values, as 2-D drawing
// libraries do.
struct GradientColorStop {
    float location = 0;
    std::array<float, 4> srgba{0, 0, 0, 1};
};

// Named values handed to a kernel's uniforms. Names must outlive the image (literals).
struct KernelArguments {
    struct Entry {
        const char* name = nullptr;
        int components = 0;  // 1 to 4 floats; 0 for an integer
        std::array<float, 4> values{};
        int integer = 0;
    };
    static constexpr int capacity = 24;

    KernelArguments& set(const char* name, float x);
    KernelArguments& set(const char* name, float x, float y);
    KernelArguments& set(const char* name, float x, float y, float z);
    KernelArguments& set(const char* name, float x, float y, float z, float w);
    KernelArguments& setInteger(const char* name, int value);
    const Entry* find(const char* name) const;

    std::array<Entry, capacity> entries{};
    int count = 0;

private:
    KernelArguments& setComponents(const char* name, int components);
};

// An image of the compositor: an immutable recipe of steps over textures, evaluated only when a GPURenderer
// renders a rectangle of it, and then only over what that rectangle needs. Coordinates follow the image convention
// (origin bottom-left, y up); outside its extent an image is transparent. Copies are cheap and share the recipe.
class GPUImage {
public:
    // The empty image (null extent).
    GPUImage();
    GPUImage(const GPUImage& other);
    GPUImage(GPUImage&& other) noexcept;
    GPUImage& operator=(const GPUImage& other);
    GPUImage& operator=(GPUImage&& other) noexcept;
    ~GPUImage();

    // A colour without bounds.
    static GPUImage color(LinearRGBA premultiplied);
    // The texture's content covers extent; texel (0, 0) of that content sits at texture pixel (margin, margin), and
    // one texel spans texelSize units. The texture must not change while the image lives.
    static GPUImage texture(GPUTextureRef texture, const Rect& extent, double texelSize = 1, int margin = 0);
    // A linear gradient without bounds from start (first stop) to end (last stop), extended beyond both; stops are
    // sorted by location (stably), at most 32 are kept.
    static GPUImage linearGradient(Point start, Point end, std::span<const GradientColorStop> stops);

    const Rect& extent() const;
    bool isEmpty() const;
    const ImageNode* node() const { return node_.get(); }

    GPUImage cropped(const Rect& rect) const;
    GPUImage transformed(const AffineTransform& transform) const;
    GPUImage translated(double dx, double dy) const { return transformed(AffineTransform::translation(dx, dy)); }
    GPUImage scaled(double sx, double sy) const { return transformed(AffineTransform::scale(sx, sy)); }
    // Without bounds: every point outside the extent takes the colour of the nearest edge pixel.
    GPUImage clampedToExtent() const;
    // This image composited with background.
    GPUImage composited(const GPUImage& background, CompositeMode mode = CompositeMode::sourceOver) const;
    // This image where the mask's green channel is 1, background where it is 0, mixed in between.
    GPUImage blendedWithMask(const GPUImage& background, const GPUImage& mask) const;
    GPUImage colorMatrix(const ColorMatrix& matrix) const;
    // Straight colour components clamped to the bounds.
    GPUImage colorClamped(std::array<float, 4> minimum, std::array<float, 4> maximum) const;
    // The sRGB transfer functions on straight colour, extended to negative values and values above 1.
    GPUImage linearToSRGB() const;
    GPUImage sRGBToLinear() const;
    // Transparent pixels outside the extent are blurred in; the extent grows by 3·sigma.
    GPUImage gaussianBlurred(double sigma) const;
    // Per-channel maximum (or minimum) over a disc of the radius in pixels.
    GPUImage morphologyMaximum(double radius) const;
    GPUImage morphologyMinimum(double radius) const;
    // The mean colour of the rectangle, as a one-pixel image at (0, 0).
    GPUImage areaAverage(const Rect& rect) const;

private:
    friend class GPUKernel;
    friend struct ImageNode;
    explicit GPUImage(RefPtr<ImageNode> node);
    RefPtr<ImageNode> node_;
};

}  // namespace tavrin
