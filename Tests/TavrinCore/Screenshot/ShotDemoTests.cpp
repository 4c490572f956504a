#include <gtest/gtest.h>

#include <QSettings>

#include "ShotTestSupport.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Screenshot/ShotDemo.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

TEST(ShotDemo, SampleObjectsFollowTheSize) {
    const auto objects = ShotDemo::objects({800, 500});
    ASSERT_EQ(objects.size(), 19u);
    EXPECT_EQ(objects[6].kind, ShotObjectKind::arrow);
    EXPECT_EQ(objects[6].startPoint, (Point{240, 50}));
    EXPECT_EQ(objects[6].endPoint, (Point{360, 200}));
    EXPECT_EQ(objects[8].controlPoint, (Point{0.62 * 800, 0.32 * 500}));
    const auto& loupe = objects[18];
    EXPECT_EQ(loupe.kind, ShotObjectKind::loupe);
    EXPECT_NEAR(loupe.startPoint->x, 563, 1e-9);
    EXPECT_NEAR(loupe.startPoint->y, 265, 1e-9);
    EXPECT_NEAR(loupe.endPoint->x, 653, 1e-9);
    EXPECT_NEAR(loupe.endPoint->y, 355, 1e-9);
    EXPECT_EQ(objects[17].image, (ShotFileReference{"demo.png", 1}));
    EXPECT_EQ(objects[15].bezierPath->elements.size(), 13u);
    EXPECT_EQ(objects[16].kind, ShotObjectKind::drawHighlight);

    auto again = ShotDemo::objects({800, 500});
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_NE(again[i].id, objects[i].id);
        again[i].id = objects[i].id;
        EXPECT_EQ(again[i], objects[i]) << i;
    }
}

TEST(ShotDemo, DevicePackageOfTheMockScreen) {
    const QImage screen = ShotDemo::deviceScreen();
    ASSERT_EQ(screen.size(), QSize(1206, 2622));
    // The tab bar along the bottom and the dark title near the top.
    EXPECT_EQ(screen.pixel(20, 2600), qRgb(247, 247, 255));
    EXPECT_EQ(screen.pixel(300, 2622 - 2300), qRgb(51, 51, 61));

    testing::TemporaryDirectory folder;
    QSettings settings(QString::fromStdString((folder / "Tavrin.ini").string()), QSettings::IniFormat);
    const ShotPreferences prefs(settings);
    const fs::path path = folder / "Demo.tavrinshot";
    const auto nothing = [](std::string_view) { return std::optional<std::string>(); };
    const ShotPackage package = ShotDemo::deviceDocument(path, prefs, std::nullopt, nothing);
    const ShotPackage reopened = ShotPackage::open(path).package;
    EXPECT_EQ(reopened.document.imageRetinaFactor, 3);
    EXPECT_EQ(reopened.document.objects.size(), 5u);
    EXPECT_EQ(reopened.document.objects, package.document.objects);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(path / "files")) {
        ++files;
    }
    EXPECT_EQ(files, 1u) << "only the main image without a wallpaper";
}

}  // namespace
}  // namespace tavrin
