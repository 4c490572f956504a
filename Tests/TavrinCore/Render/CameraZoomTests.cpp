#include <gtest/gtest.h>
#include <cmath>

#include "GPUTestSupport.h"
#include "TavrinCore/Render/CameraZoom.h"
#include "TavrinCore/Render/GPU/ImageNode.h"

namespace tavrin {
namespace {

using testing::ReferenceRenderer;

const Size canvas{320, 180};

CameraZoom::Frame frame(bool avoid = false, Rect device = Rect(0, 0, 320, 180)) {
    return {canvas, Rect(0, 0, 320, 180), device, Rect01::full(), avoid};
}

CameraSample sample(double scale, double x, double y) {
    return {scale, {x, y}, 1};
}

// The top-down window of the canvas that the transform makes fill the canvas.
Rect window(const AffineTransform& t) {
    const auto back = t.inverted();
    const Point low = back->apply(Point{0, 0});
    const Point high = back->apply(Point{canvas.width, canvas.height});
    return Rect(low.x, canvas.height - high.y, high.x - low.x, high.y - low.y);
}

void expectRect(const Rect& a, const Rect& b, const char* name) {
    EXPECT_NEAR(a.minX(), b.minX(), 1e-9) << name;
    EXPECT_NEAR(a.minY(), b.minY(), 1e-9) << name;
    EXPECT_NEAR(a.width(), b.width(), 1e-9) << name;
    EXPECT_NEAR(a.height(), b.height(), 1e-9) << name;
}

TEST(CameraZoom, VisibleWindowFollowsTheFocusWithinItsBounds) {
    EXPECT_TRUE(CameraZoom::transform(sample(1, 0.2, 0.2), frame()).isIdentity());
    EXPECT_TRUE(CameraZoom::transform(sample(1.0001, 0.2, 0.2), frame()).isIdentity());
    EXPECT_TRUE(CameraZoom::transform(sample(0.5, 0.2, 0.2), frame()).isIdentity());
    struct Case {
        const char* name;
        CameraSample sample;
        CameraZoom::Frame frame;
        Rect visible;
    };
    const std::vector<Case> cases{
        {"centred", sample(2, 0.5, 0.5), frame(), Rect(80, 45, 160, 90)},
        {"focus in a corner is clamped", sample(2, 0, 0), frame(), Rect(0, 0, 160, 90)},
        {"focus outside the recording", sample(2, 1.4, 1.2), frame(), Rect(160, 90, 160, 90)},
        {"kept inside the device rect", sample(2, 0, 0), frame(true, Rect(40, 20, 240, 135)), Rect(40, 20, 160, 90)},
        {"centred on a device rect too small", sample(2, 0, 0), frame(true, Rect(100, 50, 100, 50)),
         Rect(70, 30, 160, 90)},
        {"background allowed without the setting", sample(2, 0, 0), frame(false, Rect(40, 20, 240, 135)),
         Rect(0, 0, 160, 90)},
    };
    for (const Case& c : cases) {
        expectRect(window(CameraZoom::transform(c.sample, c.frame)), c.visible, c.name);
    }
}

TEST(CameraZoom, BlurFollowsTheMovementSinceThePreviousFrame) {
    const GPUImage picture = GPUImage::color({0.5f, 0.2f, 0.1f, 1}).cropped(Rect(0, 0, 320, 180));
    struct Case {
        const char* name;
        CameraSample now;
        std::optional<CameraSample> previous;
        double m;
        const GPUKernel* kernel;  // none: no blur
        double amount;            // zoom amount or motion radius
    };
    // A pan at scale 2 by 0.05 of the recording moves the content 0.05 · 320 · 2 = 32 pixels.
    const std::vector<Case> cases{
        {"still", sample(2, 0.5, 0.5), sample(2, 0.5, 0.5), 1, nullptr, 0},
        {"no previous sample", sample(2, 0.5, 0.5), std::nullopt, 1, nullptr, 0},
        {"motion blur off", sample(2, 0.4, 0.5), sample(2, 0.5, 0.5), 0, nullptr, 0},
        {"pan", sample(2, 0.45, 0.5), sample(2, 0.5, 0.5), 0.5, &CameraZoom::motionBlurKernel(), 16},
        {"long pan capped at 60", sample(4, 0.3, 0.5), sample(4, 0.5, 0.5), 1, &CameraZoom::motionBlurKernel(), 60},
        {"tiny pan", sample(2, 0.502, 0.5), sample(2, 0.5, 0.5), 1, nullptr, 0},
        // Δa = 2.2 / 2 = 1.1: 0.1 · 320 = 32 pixels of zoom, amount 32 · 100 / 320 · 0.5 = 5.
        {"zoom in", sample(2.2, 0.5, 0.5), sample(2, 0.5, 0.5), 1, &CameraZoom::zoomBlurKernel(), 5},
        {"zoom from rest, capped at 6", sample(2, 0.5, 0.5), sample(1, 0.5, 0.5), 1, &CameraZoom::zoomBlurKernel(), 6},
    };
    for (const Case& c : cases) {
        FrameState state(0, c.now, std::nullopt, false);
        state.previousCamera = c.previous;
        state.motionBlur = c.m;
        const GPUImage result = CameraZoom::apply(picture, state, frame());
        const ImageNode* node = result.node();
        if (!c.kernel) {
            EXPECT_FALSE(node->op == ImageOp::kernel) << c.name;
            continue;
        }
        ASSERT_EQ(node->op, ImageOp::kernel) << c.name;
        EXPECT_EQ(node->kernel, c.kernel) << c.name;
        EXPECT_EQ(result.extent(), Rect(0, 0, 320, 180)) << c.name;
        if (c.kernel == &CameraZoom::zoomBlurKernel()) {
            EXPECT_NEAR(node->arguments.find("uAmount")->values[0], c.amount, 1e-4) << c.name;
            // The fixed point of a zoom about the centre is the centre.
            EXPECT_NEAR(node->arguments.find("uCenter")->values[0], 160, 1e-3) << c.name;
        } else {
            const auto& step = node->arguments.find("uStep")->values;
            const int count = node->arguments.find("uCount")->integer;
            EXPECT_NEAR(std::hypot(step[0], step[1]) * (count - 1) / 2, c.amount, 1e-3) << c.name;
            EXPECT_NEAR(step[1], 0, 1e-6) << c.name;
        }
    }
}

// The blur kernels on the GPU agree with their formulas: a plain average of samples along the stretch.
TEST(CameraZoom, BlurKernelsMatchTheirFormulas) {
    GPURenderer& gpu = testing::sharedRenderer();
    ReferenceRenderer reference(gpu);
    reference.addKernel(CameraZoom::motionBlurKernel(),
                        [](Point p, const ReferenceRenderer::Sample& sample, const KernelArguments& a) {
                            const auto& step = a.find("uStep")->values;
                            const int n = a.find("uCount")->integer;
                            LinearRGBA sum;
                            for (int i = 0; i < n; ++i) {
                                const double k = i - 0.5 * (n - 1);
                                const LinearRGBA c = sample(0, {p.x + step[0] * k, p.y + step[1] * k});
                                sum = {sum.r + c.r / n, sum.g + c.g / n, sum.b + c.b / n, sum.a + c.a / n};
                            }
                            return sum;
                        });
    reference.addKernel(CameraZoom::zoomBlurKernel(),
                        [](Point p, const ReferenceRenderer::Sample& sample, const KernelArguments& a) {
                            const auto& c = a.find("uCenter")->values;
                            const double k = a.find("uAmount")->values[0] * 0.01;
                            const Point to{(c[0] - p.x) * k, (c[1] - p.y) * k};
                            const int n = int(std::clamp(std::ceil(std::hypot(to.x, to.y)) + 1, 3.0, 64.0));
                            LinearRGBA sum;
                            for (int i = 0; i < n; ++i) {
                                const double t = double(i) / (n - 1);
                                const LinearRGBA s = sample(0, {p.x + to.x * t, p.y + to.y * t});
                                sum = {sum.r + s.r / n, sum.g + s.g / n, sum.b + s.b / n, sum.a + s.a / n};
                            }
                            return sum;
                        });
    const GPUImage picture = gpu.upload(testing::testPicture(96, 64)).clampedToExtent();
    const Rect area(0, 0, 96, 64);
    EXPECT_TRUE(testing::matchesReference(reference, CameraZoom::motionBlurred(picture, area, 7.5, 0.6), area, 3));
    EXPECT_TRUE(testing::matchesReference(reference, CameraZoom::zoomBlurred(picture, area, {20, 50}, 6), area, 3));
}

}  // namespace
}  // namespace tavrin
