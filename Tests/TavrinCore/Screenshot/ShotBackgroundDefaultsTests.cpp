#include <gtest/gtest.h>

#include "ShotTestSupport.h"
#include "Support/ImageBytes.h"
#include "TavrinCore/Screenshot/ShotBackgroundDefaults.h"
#include "TavrinCore/Screenshot/ShotGradient.h"

namespace tavrin {
namespace {

std::string jpegBytes() {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return testing::encodedImage(image, "jpeg");
}

TEST(ShotBackgroundDefaults, ValuesFromTheBuiltInConfiguration) {
    EXPECT_EQ(ShotBackgroundDefaults::videoColor(), "#4776e6");
    EXPECT_EQ(ShotBackgroundDefaults::padding({1440, 900}), 90);
    EXPECT_EQ(ShotBackgroundDefaults::padding({25, 1000}), 3);
    EXPECT_EQ(ShotBackgroundDefaults::inset(), 0);
    EXPECT_EQ(ShotBackgroundDefaults::shadowIntensity(), 30);

    ShotGlobals empty;
    ShotBackgroundDefaults::apply(empty, {1440, 900});
    ShotGlobals expected;
    expected.padding = 90;
    expected.inset = 0;
    expected.shadowIntensity = 30;
    expected.cornerRoundnessPercent = 0.06;
    EXPECT_EQ(empty, expected);
    ShotGlobals kept;
    kept.padding = 0;
    kept.cornerRoundnessPercent = 0;
    ShotBackgroundDefaults::apply(kept, {1440, 900});
    EXPECT_EQ(kept.padding, 0);
    EXPECT_EQ(kept.cornerRoundnessPercent, 0);
}

TEST(ShotGlobals, ShadowFallsBackSettingBySetting) {
    ShotGlobals globals;
    ShadowConfig plain = globals.shadowConfig();
    EXPECT_EQ(plain.intensity, 0);
    EXPECT_EQ(plain.distance, 25);
    EXPECT_EQ(plain.angle, 45);
    EXPECT_EQ(plain.blur, 20);
    EXPECT_TRUE(plain.isDirectional);
    globals.shadowIntensity = 50;
    EXPECT_EQ(globals.shadowConfig().intensity, 0.5);
    globals.shadowAngle = 90;
    globals.shadowIsDirectional = false;
    const ShadowConfig turned = globals.shadowConfig();
    EXPECT_EQ(turned.angle, 90);
    EXPECT_EQ(turned.distance, 25);
    EXPECT_FALSE(turned.isDirectional);
}

TEST(ShotBackgroundDefaults, WallpaperBackgrounds) {
    const auto source = [](std::string bytes) {
        return [bytes](std::string_view) { return std::optional<std::string>(bytes); };
    };
    const auto builtIn =
        ShotBackgroundDefaults::wallpaperBackground("macOS/san-francisco-dark.jpg", source("not a picture"));
    ASSERT_TRUE(builtIn);
    EXPECT_EQ(builtIn->background.tooltip, "san-francisco-dark.jpg");
    EXPECT_EQ(builtIn->background.id, "macOS/san-francisco-dark.jpg");
    EXPECT_EQ(builtIn->background.type, ShotBackground::Kind::image);
    EXPECT_FALSE(builtIn->background.fileReference);
    EXPECT_EQ(builtIn->fileExtension, "jpg");
    EXPECT_EQ(builtIn->bytes, "not a picture");

    const auto desktop = ShotBackgroundDefaults::wallpaperBackground("desktop/Sonoma Horizon.madesktop", source("xyz"));
    EXPECT_EQ(desktop->fileExtension, "jpg");
    EXPECT_EQ(desktop->background.tooltip, "Sonoma Horizon");
    EXPECT_EQ(ShotBackgroundDefaults::wallpaperBackground("desktop/Plain", source("xyz"))->fileExtension, "jpg");

    EXPECT_EQ(ShotBackgroundDefaults::wallpaperBackground("mine/photo.png", source(jpegBytes()))->fileExtension,
              "jpeg");
    EXPECT_FALSE(ShotBackgroundDefaults::wallpaperBackground(std::nullopt, source("x")));
    EXPECT_FALSE(ShotBackgroundDefaults::wallpaperBackground(
        "a.jpg", [](std::string_view) { return std::optional<std::string>(); }));
}

TEST(ShotGradient, IDsAndParsing) {
    const std::vector<GradientStop> stops{{"#FF5E1F", 0}, {"#8158F6", 1}};
    EXPECT_EQ(ShotGradient::id(stops), "gradient:#ff5e1f@0.0,#8158f6@1.0");
    EXPECT_EQ(ShotGradient::stops("gradient:#ff5e1f@0.0,#8158f6@1.0"),
              (std::vector<GradientStop>{{"#ff5e1f", 0}, {"#8158f6", 1}}));
    EXPECT_EQ(ShotGradient::id({{"#000000", 0.5}, {"#ffffff", 0.00001}}), "gradient:#000000@0.5,#ffffff@1e-05");
    EXPECT_EQ(ShotGradient::id({}), "gradient:");

    EXPECT_FALSE(ShotGradient::stops("gradient:#ff0000@0.0"));
    EXPECT_EQ(ShotGradient::stops("gradient:#ff0000@0.0,,#0000ff@1"),
              (std::vector<GradientStop>{{"#ff0000", 0}, {"#0000ff", 1}}));
    EXPECT_EQ(ShotGradient::stops("gradient:#ff0000@@0.5,#ff0000@0.5@1,@0.5,Red@-2e1"),
              (std::vector<GradientStop>{{"#ff0000", 0.5}, {"Red", -20}}));
    EXPECT_FALSE(ShotGradient::stops("Gradient:#ff5e1f@0.0,#8158f6@1.0"));
    EXPECT_FALSE(ShotGradient::stops("gradient:#ff5e1f@zero,#8158f6@1.0"));

    const ShotBackground background = ShotGradient::background(stops);
    EXPECT_EQ(background.type, ShotBackground::Kind::image);
    EXPECT_EQ(background.tooltip, "Gradient");
    EXPECT_FALSE(background.color || background.fileReference || background.mesh);
    EXPECT_EQ(ShotGradient::config(stops).start, ShotGradient::geometry().start);
    EXPECT_EQ(ShotGradient::config(stops).stops, stops);
}

}  // namespace
}  // namespace tavrin
