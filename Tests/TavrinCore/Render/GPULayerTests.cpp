#include <QPainter>
#include <gtest/gtest.h>

#include "GPUTestSupport.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Render/GPU/GPUKernel.h"

namespace tavrin {
namespace {

using testing::matchesReference;
using testing::ReferenceRenderer;
using testing::rgbaAt;
using testing::sharedRenderer;
using testing::testPicture;

TEST(GPULayer, EveryBuiltInPassCompiles) {
    GPURenderer& gpu = sharedRenderer();
    EXPECT_FALSE(gpu.context().rendererName().empty());
    const std::string failures = gpu.checkPrograms();
    EXPECT_TRUE(failures.empty()) << failures;
}

TEST(GPULayer, KernelThatDoesNotCompileReportsItsLogAndFailsTheRender) {
    static const GPUKernel broken("broken", "vec4 kernelMain(vec2 p) { return undefinedThing(p); }", 0);
    GPURenderer& gpu = sharedRenderer();
    const std::string log = broken.check(gpu.context());
    EXPECT_NE(log.find("broken"), std::string::npos) << log;
    EXPECT_NE(log.find("undefinedThing"), std::string::npos) << log;
    try {
        gpu.readImage(broken.apply(Rect(0, 0, 4, 4), {}), Rect(0, 0, 4, 4));
        FAIL() << "a kernel that does not compile rendered";
    } catch (const StudioError& error) {
        EXPECT_EQ(error.errorCase(), StudioError::Case::render);
        EXPECT_NE(std::string(error.what()).find("undefinedThing"), std::string::npos) << error.what();
    }
}

TEST(GPULayer, UploadAndReadBackKeepEightBitPixelsOfEveryFormat) {
    GPURenderer& gpu = sharedRenderer();
    const QImage source = testPicture(37, 23);
    for (const QImage::Format format :
         {QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32, QImage::Format_RGBA8888,
          QImage::Format_RGBA8888_Premultiplied, QImage::Format_RGB32, QImage::Format_RGB888}) {
        const QImage input = source.convertToFormat(format);
        const QImage output = gpu.readImage(gpu.upload(input), Rect(0, 0, 37, 23));
        const auto difference = testing::compareImages(output, input);
        EXPECT_LE(difference.maximum, 1) << "format " << int(format) << ": " << difference.describe();
    }
    EXPECT_TRUE(gpu.upload(QImage()).isEmpty());
}

TEST(GPULayer, PictureKeepsItsTopRowAtTheTopOfTheImage) {
    GPURenderer& gpu = sharedRenderer();
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::black);
    picture.setPixel(0, 0, qRgb(255, 0, 0));  // top-left
    const GPUImage image = gpu.upload(picture);
    // In image coordinates the top-left pixel is (0, 3).
    const QImage corner = gpu.readImage(image.cropped(Rect(0, 3, 1, 1)), Rect(0, 3, 1, 1));
    EXPECT_EQ(rgbaAt(corner, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
}

class GPUOperations : public ::testing::Test {
protected:
    GPURenderer& gpu = sharedRenderer();
    ReferenceRenderer reference{gpu};
    GPUImage picture = gpu.upload(testPicture(48, 32));
    GPUImage other = gpu.upload(testPicture(40, 40).mirrored(true, false)).translated(10, -6);
};

TEST_F(GPUOperations, GeometricStepsMatchTheReference) {
    const Rect frame(-8, -8, 72, 56);
    struct Case {
        const char* name;
        GPUImage image;
    };
    const AffineTransform rotation = AffineTransform::translation(-24, -16)
                                         .then(AffineTransform::rotation(0.4))
                                         .then(AffineTransform::scale(1.3, 0.8))
                                         .then(AffineTransform::translation(30, 20));
    const Case cases[] = {
        {"crop", picture.cropped(Rect(5.5, 3, 20, 17))},
        {"scale and move", picture.scaled(1.7, 1.7).translated(-7.25, -3.5)},
        {"shrink", picture.scaled(0.45, 0.6).translated(3, 4)},
        {"flip", picture.transformed(AffineTransform::scale(-1, 1).then(AffineTransform::translation(48, 0)))},
        {"rotation", picture.transformed(rotation)},
        {"crop then rotation", picture.cropped(Rect(4, 4, 30, 20)).transformed(rotation)},
        {"rotation then crop", picture.transformed(rotation).cropped(Rect(10, 5, 30, 30))},
        {"clamp", picture.cropped(Rect(10, 8, 20, 12)).clampedToExtent().cropped(Rect(-4, -4, 60, 44))},
        {"clamp of a scaled image", picture.scaled(0.5, 0.5).clampedToExtent().cropped(frame)},
        {"clamp of a magnified crop", picture.cropped(Rect(4, 4, 30, 20)).scaled(2.5, 2).clampedToExtent().cropped(frame)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(matchesReference(reference, c.image, frame)) << c.name;
    }
}

TEST_F(GPUOperations, EveryCompositingModeMatchesTheReference) {
    const Rect frame(0, -10, 60, 48);
    for (int mode = 0; mode <= int(CompositeMode::screen); ++mode) {
        const GPUImage image = picture.composited(other, CompositeMode(mode));
        EXPECT_TRUE(matchesReference(reference, image, frame)) << "mode " << mode;
    }
    // Layers drawn into the background's texture in place, and over a shared background.
    const GPUImage background = GPUImage::color(LinearRGBA::fromSRGB(0.2, 0.3, 0.9)).cropped(Rect(0, 0, 50, 40));
    const GPUImage stack = picture.composited(other.composited(background.composited(GPUImage())));
    EXPECT_TRUE(matchesReference(reference, stack, Rect(0, 0, 50, 40)));
    const GPUImage twice = picture.composited(background).composited(other.composited(background));
    EXPECT_TRUE(matchesReference(reference, twice, Rect(0, 0, 50, 40)));
}

TEST_F(GPUOperations, ColourStepsMatchTheReference) {
    const Rect frame(0, 0, 48, 32);
    ColorMatrix alphaOnly;
    alphaOnly.a = {0, 0, 0, 0.4f};
    ColorMatrix tint;
    tint.r = {0.5f, 0.2f, 0, 0};
    tint.b = {0, 0, 1.5f, 0};
    tint.bias = {0.05f, 0, 0, 0};
    ColorMatrix blackMatte;
    blackMatte.r = blackMatte.g = blackMatte.b = {0, 0, 0, 0};
    const GPUImage mask = GPUImage::linearGradient({0, 0}, {48, 0}, std::array{GradientColorStop{0, {0, 0, 0, 1}},
                                                                                GradientColorStop{1, {1, 1, 1, 1}}});
    struct Case {
        const char* name;
        GPUImage image;
    };
    const Case cases[] = {
        {"alpha matrix", picture.colorMatrix(alphaOnly)},
        {"tint matrix", picture.colorMatrix(tint)},
        {"black matte", picture.colorMatrix(blackMatte)},
        {"clamp", picture.colorClamped({0.1f, 0, 0, 0}, {0.6f, 0.5f, 1, 1})},
        {"to sRGB", picture.linearToSRGB()},
        {"to linear", picture.sRGBToLinear()},
        {"blend with mask", picture.blendedWithMask(other, mask.cropped(frame))},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(matchesReference(reference, c.image, frame)) << c.name;
    }
}

TEST_F(GPUOperations, BlursAndMorphologyMatchTheReference) {
    struct Case {
        const char* name;
        GPUImage image;
        Rect frame;
    };
    const Case cases[] = {
        {"small blur", picture.gaussianBlurred(1.5), Rect(-6, -6, 60, 44)},
        {"medium blur", picture.gaussianBlurred(5), Rect(-16, -16, 80, 64)},
        {"large blur on a pyramid", picture.gaussianBlurred(14), Rect(-30, -30, 108, 92)},
        {"blur of a clamped crop", picture.cropped(Rect(0, 0, 40, 30)).clampedToExtent().gaussianBlurred(9).cropped(
                                       Rect(0, 0, 40, 30)),
         Rect(0, 0, 40, 30)},
        {"dilation", picture.morphologyMaximum(3), Rect(-4, -4, 56, 40)},
        {"wide dilation", picture.morphologyMaximum(11.5), Rect(-12, -12, 72, 56)},
        {"erosion", picture.morphologyMinimum(2), Rect(0, 0, 48, 32)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(matchesReference(reference, c.image, c.frame)) << c.name;
    }
}

TEST_F(GPUOperations, GradientsAreaAverageAndKernelsMatchTheReference) {
    const std::array stops{GradientColorStop{0.8f, {0.1f, 0.9f, 0.2f, 1}}, GradientColorStop{0.1f, {1, 0, 0, 1}},
                           GradientColorStop{0.5f, {0, 0, 1, 0.5f}}};
    const GPUImage gradient = GPUImage::linearGradient({4, 30}, {40, 2}, stops);
    EXPECT_TRUE(matchesReference(reference, gradient, Rect(0, 0, 48, 32)));

    const GPUImage average = picture.areaAverage(Rect(3, 2, 37, 21));
    EXPECT_TRUE(matchesReference(reference, average, Rect(0, 0, 1, 1), 1));
    EXPECT_TRUE(matchesReference(reference, picture.areaAverage(Rect(5, 5, 1, 1)), Rect(0, 0, 1, 1), 1));

    static const GPUKernel swirl("swirl", R"(
uniform vec2 uCentre;
uniform float uAmount;
vec4 kernelMain(vec2 p) {
    vec2 d = p - uCentre;
    float a = uAmount * exp(-dot(d, d) / 400.0);
    vec2 q = uCentre + vec2(cos(a) * d.x - sin(a) * d.y, sin(a) * d.x + cos(a) * d.y);
    return tv_sample0(q) * 0.75 + tv_sample1(p) * 0.25;
}
)",
                                 2, [](int, const Rect&, const KernelArguments&) { return Rect(-100, -100, 300, 300); });
    reference.addKernel(swirl, [](Point p, const ReferenceRenderer::Sample& sample, const KernelArguments& arguments) {
        const auto* centre = arguments.find("uCentre");
        const float amount = arguments.find("uAmount")->values[0];
        const double dx = p.x - centre->values[0];
        const double dy = p.y - centre->values[1];
        const double a = amount * std::exp(-(dx * dx + dy * dy) / 400.0);
        const Point q{centre->values[0] + std::cos(a) * dx - std::sin(a) * dy,
                      centre->values[1] + std::sin(a) * dx + std::cos(a) * dy};
        const LinearRGBA s = sample(0, q);
        const LinearRGBA t = sample(1, p);
        return LinearRGBA{s.r * 0.75f + t.r * 0.25f, s.g * 0.75f + t.g * 0.25f, s.b * 0.75f + t.b * 0.25f,
                          s.a * 0.75f + t.a * 0.25f};
    });
    const GPUImage swirled =
        swirl.apply(Rect(0, 0, 48, 32), {picture, other}, KernelArguments().set("uCentre", 24, 16).set("uAmount", 2));
    EXPECT_TRUE(matchesReference(reference, swirled, Rect(0, 0, 48, 32)));
    EXPECT_TRUE(matchesReference(reference, swirled.scaled(1.5, 1.5), Rect(0, 0, 72, 48)));
}

TEST_F(GPUOperations, SteadyFramesMakeNoNewTexturesOrNodes) {
    auto frame = [&](double shift) {
        const GPUImage background = GPUImage::color(LinearRGBA::fromSRGB(0.1, 0.1, 0.1)).cropped(Rect(0, 0, 96, 64));
        const GPUImage shadow = picture.colorMatrix(ColorMatrix{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0.5f}})
                                    .gaussianBlurred(8)
                                    .translated(shift, -4);
        return picture.scaled(1.5, 1.5).translated(shift, 8).composited(shadow.composited(background));
    };
    std::vector<std::uint8_t> pixels(96 * 64 * 4);
    gpu.readRGBA8(frame(10), Rect(0, 0, 96, 64), pixels.data(), 96 * 4);
    gpu.readRGBA8(frame(10.5), Rect(0, 0, 96, 64), pixels.data(), 96 * 4);
    const std::size_t textures = gpu.context().textures().createdCount();
    for (double shift : {11.0, 12.25, 13.5}) {
        gpu.readRGBA8(frame(shift), Rect(0, 0, 96, 64), pixels.data(), 96 * 4);
    }
    EXPECT_EQ(gpu.context().textures().createdCount(), textures);
}

// A frame of 8 × 8 blocks of one colour each, in the layout asked for.
struct YUVFrame {
    std::vector<std::uint8_t> planes[3];
    VideoFrameView view;
};

YUVFrame makeYUVFrame(VideoFrameView::Layout layout, const std::vector<std::array<int, 3>>& blocks, int columns,
                      bool fullRange) {
    const int width = columns * 8;
    const int height = int(blocks.size()) / columns * 8;
    const bool wide = layout == VideoFrameView::Layout::p010;
    const int bytes = wide ? 2 : 1;
    YUVFrame frame;
    frame.view.layout = layout;
    frame.view.width = width;
    frame.view.height = height;
    frame.view.fullRange = fullRange;
    frame.view.matrix = YUVMatrix::bt709;
    const bool planar = layout == VideoFrameView::Layout::yuv420p;
    frame.planes[0].resize(std::size_t(width * height * bytes));
    frame.planes[1].resize(std::size_t(width * height / (planar ? 4 : 2) * bytes));
    frame.planes[2].resize(planar ? std::size_t(width * height / 4) : 0);
    auto put = [&](std::vector<std::uint8_t>& plane, std::size_t index, int value) {
        if (wide) {
            const int word = value << 6;
            plane[index * 2] = std::uint8_t(word & 0xff);
            plane[index * 2 + 1] = std::uint8_t(word >> 8);
        } else {
            plane[index] = std::uint8_t(value);
        }
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto& b = blocks[std::size_t((y / 8) * columns + x / 8)];
            put(frame.planes[0], std::size_t(y * width + x), b[0]);
            if (x % 2 == 0 && y % 2 == 0) {
                const std::size_t c = std::size_t((y / 2) * (width / 2) + x / 2);
                if (planar) {
                    put(frame.planes[1], c, b[1]);
                    put(frame.planes[2], c, b[2]);
                } else {
                    put(frame.planes[1], c * 2, b[1]);
                    put(frame.planes[1], c * 2 + 1, b[2]);
                }
            }
        }
    }
    frame.view.planes = {frame.planes[0].data(), frame.planes[1].data(), planar ? frame.planes[2].data() : nullptr};
    frame.view.strides = {std::size_t(width * bytes), std::size_t(planar ? width / 2 : width * bytes),
                          std::size_t(width / 2)};
    return frame;
}

// BT.709 YUV codes to 8-bit sRGB-encoded RGB.
std::array<int, 3> expectedRGB(std::array<int, 3> yuv, bool fullRange, double codeMax) {
    const double unit = (codeMax + 1) / 256;
    const double y = fullRange ? yuv[0] / codeMax : (yuv[0] - 16 * unit) / (219 * unit);
    const double cb = fullRange ? (yuv[1] - 128 * unit) / codeMax : (yuv[1] - 128 * unit) / (224 * unit);
    const double cr = fullRange ? (yuv[2] - 128 * unit) / codeMax : (yuv[2] - 128 * unit) / (224 * unit);
    const double r = y + 2 * (1 - 0.2126) * cr;
    const double b = y + 2 * (1 - 0.0722) * cb;
    const double g = (y - 0.2126 * r - 0.0722 * b) / (1 - 0.2126 - 0.0722);
    auto byte = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return {byte(r), byte(g), byte(b)};
}

TEST(GPUVideo, YUVFramesOfEveryLayoutConvertToTheirColours) {
    GPURenderer& gpu = sharedRenderer();
    const std::vector<std::array<int, 3>> blocks8 = {{16, 128, 128}, {235, 128, 128}, {81, 90, 240},
                                                     {145, 54, 34},  {41, 240, 110},  {170, 166, 16}};
    struct Case {
        VideoFrameView::Layout layout;
        bool fullRange;
    };
    for (const Case c : {Case{VideoFrameView::Layout::nv12, false}, Case{VideoFrameView::Layout::yuv420p, false},
                         Case{VideoFrameView::Layout::nv12, true}, Case{VideoFrameView::Layout::p010, false}}) {
        const bool wide = c.layout == VideoFrameView::Layout::p010;
        std::vector<std::array<int, 3>> blocks = blocks8;
        if (wide) {
            for (auto& b : blocks) {
                b = {b[0] * 4, b[1] * 4, b[2] * 4};
            }
        }
        const YUVFrame frame = makeYUVFrame(c.layout, blocks, 3, c.fullRange);
        const QImage image = gpu.readImage(gpu.uploadVideoFrame(frame.view), Rect(0, 0, 24, 16));
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const int x = int(i % 3) * 8 + 4;
            const int y = int(i / 3) * 8 + 4;
            const auto expected = expectedRGB(blocks[i], c.fullRange, wide ? 1023 : 255);
            const auto actual = rgbaAt(image, x, y);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(actual[std::size_t(k)], expected[std::size_t(k)], 2)
                    << "layout " << int(c.layout) << " full " << c.fullRange << " block " << i << " channel " << k;
            }
            EXPECT_EQ(actual[3], 255);
        }
    }
    VideoFrameView missing;
    missing.width = 8;
    missing.height = 8;
    EXPECT_TRUE(gpu.uploadVideoFrame(missing).isEmpty());
}

TEST(GPUVideo, NV12ReadBackGivesVideoRangeCodes) {
    GPURenderer& gpu = sharedRenderer();
    QImage picture(6, 4, QImage::Format_RGB32);
    const QRgb colours[3] = {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(200, 40, 90)};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            picture.setPixel(x, y, colours[x / 2]);
        }
    }
    std::vector<std::uint8_t> luma(8 * 4), chroma(8 * 2);
    gpu.readNV12(gpu.upload(picture), Rect(0, 0, 6, 4), {luma.data(), 8, chroma.data(), 8, YUVMatrix::bt709, false});
    for (int block = 0; block < 3; ++block) {
        const QColor c(colours[block]);
        const double r = c.redF(), g = c.greenF(), b = c.blueF();
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        const int expectedY = int(std::lround(16 + 219 * y));
        const int expectedCb = int(std::lround(128 + 224 * (b - y) / 1.8556));
        const int expectedCr = int(std::lround(128 + 224 * (r - y) / 1.5748));
        for (int row = 0; row < 4; ++row) {
            EXPECT_NEAR(luma[std::size_t(row * 8 + block * 2)], expectedY, 1) << "block " << block;
        }
        for (int row = 0; row < 2; ++row) {
            EXPECT_NEAR(chroma[std::size_t(row * 8 + block * 2)], expectedCb, 1) << "block " << block;
            EXPECT_NEAR(chroma[std::size_t(row * 8 + block * 2 + 1)], expectedCr, 1) << "block " << block;
        }
    }
}

}  // namespace
}  // namespace tavrin
