#include <gtest/gtest.h>

#include <QSettings>

#include "ShotTestSupport.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Screenshot/ShotGradient.h"
#include "TavrinCore/Screenshot/StyledShotDocument.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using StyledShotDocument::Capture;
using StyledShotDocument::FileFill;
using StyledShotDocument::Fill;

struct PreferencesOnFile {
    testing::TemporaryDirectory folder;
    QSettings settings{QString::fromStdString((folder / "Tavrin.ini").string()), QSettings::IniFormat};
    ShotPreferences prefs{settings};
};

const Fill red = ShotColor{1, 0, 0, 1};

TEST(StyledShotDocument, PaddingFollowsTheStepTheSubjectAndTheCapture) {
    PreferencesOnFile p;
    struct Case {
        std::int64_t index;
        Size image;
        std::optional<Size> subject;
        Capture capture;
        double padding;
    };
    for (const auto& c :
         {Case{4, {1000, 600}, std::nullopt, Capture::area, 60},
          Case{4, {1000, 600}, std::nullopt, Capture::shadowedWindow, 115.5},
          Case{-3, {1000, 600}, std::nullopt, Capture::area, 0}, Case{9, {1000, 600}, std::nullopt, Capture::area, 120},
          Case{6, {2000, 1600}, Size{400, 300}, Capture::area, 60},
          Case{1, {1000, 300}, std::nullopt, Capture::area, 8}}) {
        const ShotGlobals globals = StyledShotDocument::globals(red, c.index, c.image, c.subject, p.prefs, c.capture);
        EXPECT_EQ(globals.padding, c.padding) << c.index;
        EXPECT_EQ(globals.isWindowShot, c.capture == Capture::shadowedWindow);
    }
}

TEST(StyledShotDocument, ShadowlessWindowsKeepTheirZeros) {
    PreferencesOnFile p;
    p.prefs.setAnnotateLastPixelateStyle(PixelateStyle::smoothBlur);
    const ShotGlobals window =
        StyledShotDocument::globals(red, 4, {800, 600}, std::nullopt, p.prefs, Capture::shadowlessWindow);
    EXPECT_EQ(window.inset, 0);
    EXPECT_EQ(window.shadowIntensity, 0);
    EXPECT_EQ(window.cornerRoundnessPercent, 0);
    const ShotGlobals area = StyledShotDocument::globals(red, 4, {800, 600}, std::nullopt, p.prefs, Capture::area);
    EXPECT_EQ(area.shadowIntensity, ShotBackgroundDefaults::shadowIntensity());
    EXPECT_EQ(area.cornerRoundnessPercent, ShotBackgroundDefaults::cornerRoundness);
    EXPECT_EQ(area.pixelateStyle, PixelateStyle::smoothBlur);
    EXPECT_EQ(area.pixelateIntensity, 10);
    EXPECT_EQ(area.spotlightOpacity, 45);
}

TEST(StyledShotDocument, BackgroundsOfEachFill) {
    PreferencesOnFile p;
    const auto background = [&](const Fill& fill) {
        return *StyledShotDocument::globals(fill, 0, {100, 100}, std::nullopt, p.prefs, Capture::area).background;
    };
    const ShotBackground colour = background(red);
    EXPECT_EQ(colour.id, "#ff0000");
    EXPECT_EQ(colour.type, ShotBackground::Kind::color);
    EXPECT_EQ(colour.color, (ShotColor{1, 0, 0, 1}));
    const std::vector<GradientStop> stops{{"#000000", 0}, {"#ffffff", 1}};
    const ShotBackground gradient = background(stops);
    EXPECT_EQ(gradient.id, ShotGradient::id(stops));
    EXPECT_EQ(gradient.tooltip, "Gradient");
    EXPECT_EQ(gradient.type, ShotBackground::Kind::image);
    const ShotBackground file = background(FileFill{"bytes", "png", "beach.png", "beach"});
    EXPECT_EQ(file.id, "beach.png");
    EXPECT_EQ(file.tooltip, "beach");
    EXPECT_FALSE(file.fileReference);
    EXPECT_NE(Fill(FileFill{"a", "png", "x", "one"}), Fill(FileFill{"a", "png", "x", "two"}));
}

TEST(StyledShotDocument, WallpaperFillsInOrder) {
    testing::TemporaryDirectory folder;
    const fs::path picture = folder.write("Dunes.heic", "heic bytes");
    const auto none = [](std::string_view) { return std::optional<std::string>(); };
    QImage drawn(4, 4, QImage::Format_RGB32);
    drawn.fill(Qt::blue);

    const auto fromDrawn = std::get<FileFill>(StyledShotDocument::wallpaperFill(drawn, picture, none, std::nullopt));
    EXPECT_EQ(fromDrawn.ext, "jpg");
    EXPECT_EQ(fromDrawn.id, "Desktop Wallpaper.jpg");
    EXPECT_EQ(fromDrawn.tooltip, "Desktop Wallpaper");
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(fromDrawn.data)).size(), QSize(4, 4));

    const auto fromFile =
        std::get<FileFill>(StyledShotDocument::wallpaperFill(std::nullopt, picture, none, std::nullopt));
    EXPECT_EQ(fromFile, (FileFill{"heic bytes", "heic", "Dunes.heic", "Dunes"}));

    const auto builtIn = [](std::string_view name) {
        return name == "desktop/Hills.jpg" ? std::optional<std::string>("jpeg bytes") : std::nullopt;
    };
    const auto fromDefault = std::get<FileFill>(
        StyledShotDocument::wallpaperFill(std::nullopt, folder / "gone.png", builtIn, "desktop/Hills.jpg"));
    EXPECT_EQ(fromDefault.data, "jpeg bytes");
    EXPECT_EQ(fromDefault.ext, "jpg");

    const Fill fallback = StyledShotDocument::wallpaperFill(std::nullopt, std::nullopt, none, std::nullopt);
    EXPECT_EQ(std::get<std::vector<GradientStop>>(fallback),
              ShotBackgroundDefaults::video().styles.background.gradient.stops);

    EXPECT_FALSE(StyledShotDocument::imageFill(std::nullopt));
    EXPECT_FALSE(StyledShotDocument::imageFill((folder / "missing.png").string()));
    EXPECT_FALSE(StyledShotDocument::imageFill(folder.write("empty.png", "").string()));
    const auto plain = StyledShotDocument::imageFill(folder.write("noext", "x").string());
    ASSERT_TRUE(plain);
    EXPECT_EQ(std::get<FileFill>(*plain).ext, "png");
}

TEST(StyledShotDocument, CreatesAPackageWithItsBackgroundFile) {
    PreferencesOnFile p;
    QImage raw(300, 200, QImage::Format_RGB32);
    raw.fill(Qt::darkCyan);
    const fs::path path = p.folder / "Shot.tavrinshot";
    StyledShotDocument::create(path, raw, 2, FileFill{"wallpaper", "jpg", "w.jpg", "w"}, 4, std::nullopt, p.prefs,
                               Capture::area);
    const ShotPackage reopened = ShotPackage::open(path).package;
    ASSERT_TRUE(reopened.document.globals.background);
    const auto reference = reopened.document.globals.background->fileReference;
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->fileType, 1);
    EXPECT_EQ(reference->name.size(), 32u + 4);
    EXPECT_EQ(testing::readFile(path / "files" / reference->name), "wallpaper");
    // 0.1 × the shorter side of 150 × 100 points.
    EXPECT_EQ(reopened.document.globals.padding, 10);
    EXPECT_EQ(reopened.document.imageRetinaFactor, 2);
}

TEST(WindowShotCrop, OnlyACropIntoTheWindowRestyles) {
    ShotGlobals window;
    window.isWindowShot = true;
    window.padding = 115.5;
    window.cropRect = Rect(55, 55, 1101, 701);
    EXPECT_EQ(WindowShotCrop::restyled(window, {1211, 811}), window);
    window.cropRect = Rect(100, 100, 500, 500);
    const ShotGlobals cut = WindowShotCrop::restyled(window, {1211, 811});
    EXPECT_FALSE(cut.isWindowShot);
    EXPECT_EQ(cut.padding, 60);
    ShotGlobals area = window;
    area.isWindowShot = false;
    EXPECT_EQ(WindowShotCrop::restyled(area, {1211, 811}), area);
    ShotGlobals uncropped = window;
    uncropped.cropRect.reset();
    EXPECT_EQ(WindowShotCrop::restyled(uncropped, {1211, 811}), uncropped);
}

}  // namespace
}  // namespace tavrin
