#include <QPainter>
#include <fstream>
#include <gtest/gtest.h>

#include "CompositorTestSupport.h"
#include "TavrinCore/Model/ProjectConfig.h"
#include "TavrinCore/Render/BackgroundPicture.h"
#include "TavrinCore/Render/Mesh/MeshGradientRenderer.h"
#include "TavrinCore/Render/Mesh/MeshIntensity.h"

namespace tavrin {
namespace {

using testing::compareImages;
using testing::rgbaAt;

class Backgrounds : public ::testing::Test, public testing::CompositorFixture {
protected:
    const Size canvas{320, 180};
    const Rect frame{0, 0, 320, 180};

    QImage draw(const BackgroundConfig& config, const std::optional<std::filesystem::path>& base = std::nullopt,
                const GPUImage* recording = nullptr) {
        const auto picture = BackgroundPicture::resolve(config, base, *assets);
        return renderer->readImage(compositor->background(config, canvas, picture, std::nullopt, recording), frame);
    }
    static BackgroundConfig kind(std::string_view type) {
        BackgroundConfig config;
        config.type = std::string(type);
        return config;
    }
    // Every pixel within tolerance of one colour.
    static ::testing::AssertionResult isSolid(const QImage& image, std::array<int, 4> colour, int tolerance = 1) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const auto p = rgbaAt(image, x, y);
                for (std::size_t k = 0; k < 4; ++k) {
                    if (std::abs(p[k] - colour[k]) > tolerance) {
                        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel " << k
                                                             << " is " << p[k] << ", not " << colour[k];
                    }
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
    // The gradient's colour at a top-down pixel, interpolated in sRGB-encoded values as a 2-D painter does.
    static std::array<int, 4> gradientAt(const GradientConfig& g, Size size, int x, int y) {
        const double px = (x + 0.5) / size.width, py = (y + 0.5) / size.height;
        const double ax = g.end.x - g.start.x, ay = g.end.y - g.start.y;
        const double t = ((px - g.start.x) * ax * size.width * size.width + (py - g.start.y) * ay * size.height * size.height) /
                         (ax * ax * size.width * size.width + ay * ay * size.height * size.height);
        std::vector<GradientStop> stops = g.stops;
        std::stable_sort(stops.begin(), stops.end(), [](auto& a, auto& b) { return a.at < b.at; });
        RGB c = HexColor::rgb(stops.front().color);
        if (t >= stops.back().at) {
            c = HexColor::rgb(stops.back().color);
        } else if (t > stops.front().at) {
            for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
                if (t < stops[i + 1].at) {
                    const double f = (t - stops[i].at) / (stops[i + 1].at - stops[i].at);
                    const RGB a = HexColor::rgb(stops[i].color), b = HexColor::rgb(stops[i + 1].color);
                    c = {a.red + (b.red - a.red) * f, a.green + (b.green - a.green) * f, a.blue + (b.blue - a.blue) * f};
                    break;
                }
            }
        }
        return {int(std::lround(c.red * 255)), int(std::lround(c.green * 255)), int(std::lround(c.blue * 255)), 255};
    }
    static ::testing::AssertionResult matchesGradient(const QImage& image, const GradientConfig& g) {
        for (int y = 0; y < image.height(); y += 7) {
            for (int x = 0; x < image.width(); x += 5) {
                const auto actual = rgbaAt(image, x, y);
                const auto expected = gradientAt(g, {double(image.width()), double(image.height())}, x, y);
                for (std::size_t k = 0; k < 4; ++k) {
                    if (std::abs(actual[k] - expected[k]) > 2) {
                        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel " << k << " is "
                                                             << actual[k] << ", expected " << expected[k];
                    }
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(Backgrounds, SolidKindsFillTheCanvasAndBadColourTextIsBlack) {
    BackgroundConfig color = kind("color");
    color.color = "#336699";
    EXPECT_TRUE(isSolid(draw(color), {0x33, 0x66, 0x99, 255}));
    color.blur = 10;  // a blurred solid colour stays that colour up to the edges
    EXPECT_TRUE(isSolid(draw(color), {0x33, 0x66, 0x99, 255}));
    color.color = "not a colour";
    EXPECT_TRUE(isSolid(draw(color), {0, 0, 0, 255}));

    BackgroundConfig none = kind("none");
    EXPECT_TRUE(isSolid(draw(none), {0, 0, 0, 255}));
    none.noneFill = NoneFillConfig{"#ff8000", true};
    // Without a recording picture the flag gives the plain fill.
    EXPECT_TRUE(isSolid(draw(none), {255, 128, 0, 255}));
}

TEST_F(Backgrounds, GradientRunsBetweenItsPointsInEncodedColour) {
    BackgroundConfig config = kind("gradient");
    config.gradient = {{0.1, 0.2}, {0.8, 1}, {{"#ff0000", 0}, {"#00ff00", 0.5}, {"#0000ff", 1}}};
    EXPECT_TRUE(matchesGradient(draw(config), config.gradient));
    config.gradient.stops = {{"#ffffff", 1}, {"#000000", 0.2}};  // unsorted stops are taken in location order
    EXPECT_TRUE(matchesGradient(draw(config), config.gradient));
    config.gradient.stops.clear();
    EXPECT_TRUE(isSolid(draw(config), {0, 0, 0, 255}));
}

TEST_F(Backgrounds, PicturesCoverTheCanvasAndMissingOnesFallBackToTheDefaultGradient) {
    // 100 × 50 on 320 × 180: scaled by 3.6, 20 pixels cut on each side; the red tenth keeps 16 pixels.
    const QImage wallpaper = draw([&] {
        BackgroundConfig c = kind("system");
        c.systemName = "Test/stripes.png";
        return c;
    }());
    EXPECT_EQ(rgbaAt(wallpaper, 8, 90), (std::array<int, 4>{220, 30, 30, 255}));
    EXPECT_EQ(rgbaAt(wallpaper, 311, 90), (std::array<int, 4>{30, 60, 220, 255}));
    EXPECT_EQ(rgbaAt(wallpaper, 30, 90), (std::array<int, 4>{40, 180, 60, 255}));

    // An image of the project: as given, else below its assets folder.
    const auto package = folder / "Project.tavrin";
    std::filesystem::create_directories(package / "assets");
    CompositorFixture::stripes().save(QString::fromStdString((package / "assets/bg.png").string()));
    BackgroundConfig image = kind("image");
    image.image = std::string("bg.png");
    EXPECT_EQ(compareImages(draw(image, package), wallpaper).maximum, 0);

    const GradientConfig builtIn = ProjectConfig::defaults().styles.background.gradient;
    const QImage expected = renderer->readImage(FrameCompositor::gradient(builtIn, canvas), frame);
    EXPECT_TRUE(matchesGradient(expected, builtIn));
    EXPECT_EQ(rgbaAt(expected, 0, 0), (std::array<int, 4>{0x47, 0x76, 0xe6, 255}));
    BackgroundConfig missing = image;
    missing.image = std::string("deleted.png");
    EXPECT_EQ(compareImages(draw(missing, package), expected).maximum, 0);
    missing.image = std::nullopt;
    EXPECT_EQ(compareImages(draw(missing, package), expected).maximum, 0);
    std::filesystem::create_directories(package / "assets");
    std::ofstream(package / "assets/broken.png") << "not a picture";
    missing.image = std::string("broken.png");
    EXPECT_EQ(compareImages(draw(missing, package), expected).maximum, 0);
    BackgroundConfig unknown = kind("System");  // any other kind text draws like "system"
    unknown.systemName = "Nowhere/none.jpg";
    EXPECT_EQ(compareImages(draw(unknown), expected).maximum, 0);
}

TEST_F(Backgrounds, MeshAndBlurredRecordingMatchTheirReferences) {
    const QImage mesh = draw(kind("mesh"));
    const GPUImage expected = MeshGradientRenderer::image(MeshIntensity::apply(MeshPalette::fallback(), 0.75), canvas,
                                                          0, std::nullopt);
    EXPECT_EQ(compareImages(mesh, renderer->readImage(expected, frame)).maximum, 0);

    BackgroundConfig none = kind("none");
    none.noneFill = NoneFillConfig{"#000000", true};
    const GPUImage recording = renderer->upload(testing::testPicture(160, 90));
    const GPUImage blurred = compositor->background(none, canvas, std::nullopt, std::nullopt, &recording);
    testing::ReferenceRenderer reference(*renderer);
    EXPECT_TRUE(testing::matchesReference(reference, blurred, frame));
    EXPECT_EQ(blurred.extent(), frame);
}

TEST_F(Backgrounds, CachedKindsRenderOnceUntilTheSettingOrSizeChanges) {
    BackgroundConfig config = kind("gradient");
    compositor->background(config, canvas, std::nullopt, std::nullopt, nullptr);
    compositor->background(config, canvas, std::nullopt, std::nullopt, nullptr);
    EXPECT_EQ(compositor->backgroundRenders(), 1u);
    config.mesh = MeshConfig{1, 1};  // not part of these kinds' picture
    compositor->background(config, canvas, std::nullopt, std::nullopt, nullptr);
    EXPECT_EQ(compositor->backgroundRenders(), 1u);
    config.gradient.end = {0.5, 1};
    compositor->background(config, canvas, std::nullopt, std::nullopt, nullptr);
    EXPECT_EQ(compositor->backgroundRenders(), 2u);
    compositor->background(config, {640, 360}, std::nullopt, std::nullopt, nullptr);
    EXPECT_EQ(compositor->backgroundRenders(), 3u);
    // A zero-sized frame gives an empty picture, not a failure.
    EXPECT_TRUE(compositor->background(config, {0, 0}, std::nullopt, std::nullopt, nullptr).isEmpty());

    // A picture kind renders again when it is handed another picture under the same setting.
    BackgroundConfig system = kind("system");
    system.systemName = "Test/stripes.png";
    const QImage first = stripes(), second = testing::testPicture(100, 50);
    const std::size_t before = compositor->backgroundRenders();
    compositor->background(system, canvas, first, std::nullopt, nullptr);
    compositor->background(system, canvas, first, std::nullopt, nullptr);
    EXPECT_EQ(compositor->backgroundRenders(), before + 1);
    compositor->background(system, canvas, second, std::nullopt, nullptr);
    EXPECT_EQ(compositor->backgroundRenders(), before + 2);
}

TEST_F(Backgrounds, OpacityHelpersScaleColourOrAlpha) {
    const GPUImage white = GPUImage::color({1, 1, 1, 1}).cropped(Rect(0, 0, 2, 2));
    EXPECT_EQ(FrameCompositor::faded(white, 1.5).node(), white.node());
    EXPECT_EQ(FrameCompositor::fade(white, 0.9995).node(), white.node());
    EXPECT_EQ(rgbaAt(renderer->readImage(FrameCompositor::faded(white, -0.5), Rect(0, 0, 2, 2)), 0, 0),
              (std::array<int, 4>{0, 0, 0, 0}));
    // Straight colour and alpha both scaled by 0.5: premultiplied white at a quarter.
    const auto half = rgbaAt(renderer->readImage(FrameCompositor::faded(white, 0.5), Rect(0, 0, 2, 2)), 0, 0);
    EXPECT_EQ(half[3], 128);
    EXPECT_NEAR(half[0], 128 * 0.7354, 2);
    const auto faded = rgbaAt(renderer->readImage(FrameCompositor::fade(white, 0.5), Rect(0, 0, 2, 2)), 0, 0);
    for (int channel : faded) {
        EXPECT_NEAR(channel, 128, 1);
    }
}

TEST(GradientDrawing, PaintsWithAPainterLikeTheGPU) {
    GradientConfig g{{0, 0}, {1, 1}, {{"#4776e6", 0}, {"#8e54e9", 1}}};
    QImage painted(64, 36, QImage::Format_RGBA8888_Premultiplied);
    painted.fill(Qt::transparent);
    QPainter painter(&painted);
    GradientDrawing::draw(g, QRectF(0, 0, 64, 36), painter);
    painter.end();
    GPURenderer& gpu = testing::sharedRenderer();
    const QImage drawn = gpu.readImage(FrameCompositor::gradient(g, {64, 36}), Rect(0, 0, 64, 36));
    EXPECT_LE(compareImages(painted, drawn).maximum, 3);
}

}  // namespace
}  // namespace tavrin
