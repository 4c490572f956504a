#include <gtest/gtest.h>

#include <QSettings>

#include "ShotTestSupport.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Screenshot/DeviceShotDocument.h"
#include "TavrinCore/Screenshot/ShotAutoRedact.h"
#include "TavrinCore/Screenshot/ShotGradient.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

class DeviceShotDocumentTest : public ::testing::Test {
protected:
    DeviceShotDocumentTest()
        : settings(QString::fromStdString((folder / "settings.ini").string()), QSettings::IniFormat) {}

    static DeviceCatalog catalog() {
        return DeviceCatalog::parse(R"([
            {"name": "iPhone 15 Pro", "colors": ["Black Titanium", "Natural Titanium"], "screenWidth": 393, "screenHeight": 852},
            {"name": "iPad Pro 11", "screenWidth": 834, "screenHeight": 1194}])");
    }
    static QImage capture(int width, int height) {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::darkGreen);
        return image;
    }

    testing::TemporaryDirectory folder;
    QSettings settings;
    ShotPreferences prefs{settings};
};

TEST_F(DeviceShotDocumentTest, RetinaFactorAndCardDefaults) {
    EXPECT_EQ(DeviceShotDocument::retinaFactor({1179, 2556}), 3);
    EXPECT_EQ(DeviceShotDocument::retinaFactor({1640, 2360}), 2);
    const ShotGlobals phone = DeviceShotDocument::globals({1179, 2556}, prefs, std::nullopt, std::nullopt);
    EXPECT_EQ(phone.padding, ShotBackgroundDefaults::padding({393, 852}));
    EXPECT_EQ(phone.padding, 39);
    EXPECT_EQ(phone.background,
              ShotGradient::background(ShotBackgroundDefaults::video().styles.background.gradient.stops));
    EXPECT_EQ(phone.device, ShotDevice(true, std::nullopt));
    EXPECT_EQ(phone.pixelateStyle, PixelateStyle::pixelate);
    EXPECT_EQ(phone.pixelateIntensity, 10);
    EXPECT_EQ(phone.spotlightOpacity, 45);
    EXPECT_EQ(phone.cornerRoundnessPercent, 0.06);

    settings.setValue("tavrinDeviceFrameEnabled", false);
    settings.setValue("annotateLastPixelateStyle", 3);
    settings.setValue("annotatePixelateIntensity", 22.5);
    settings.setValue("annotateLastHighlightOpacity", 60);
    const ShotGlobals framed = DeviceShotDocument::globals({1640, 2360}, prefs, std::nullopt, std::nullopt);
    ASSERT_TRUE(framed.device);
    EXPECT_FALSE(framed.device->frameEnabled);
    EXPECT_EQ(framed.pixelateStyle, PixelateStyle::blackOut);
    EXPECT_EQ(framed.pixelateIntensity, 22.5);
    EXPECT_EQ(framed.spotlightOpacity, 60);
    settings.setValue("annotateLastPixelateStyle", 9);
    EXPECT_EQ(prefs.annotateLastPixelateStyle(), PixelateStyle::pixelate);
}

TEST_F(DeviceShotDocumentTest, RememberedFrameColours) {
    const auto key = [&](QSize size) { return DeviceShotDocument::rememberedFrameKey(size, prefs, catalog()); };
    EXPECT_EQ(DeviceShotDocument::rememberedFrameKey({1179, 2556}, prefs, std::nullopt), std::nullopt);
    EXPECT_EQ(key({1179, 2556}), std::nullopt);
    settings.setValue("tavrinDeviceFrameColors", QVariantMap{{"iPhone 15 Pro", "Natural Titanium"}});
    EXPECT_EQ(key({1179, 2556}), "iPhone 15 Pro Natural Titanium");
    // A landscape capture matches the device once turned.
    EXPECT_EQ(key({2556, 1179}), "iPhone 15 Pro Natural Titanium");
    EXPECT_EQ(key({1000, 1000}), std::nullopt);
    settings.setValue("tavrinDeviceFrameColors", QVariantMap{{"iPhone 15 Pro", "Blue Titanium"}});
    EXPECT_EQ(key({1179, 2556}), std::nullopt);
    settings.setValue("tavrinDeviceFrameColors",
                      QVariantMap{{"iPhone 15 Pro", "Natural Titanium"}, {"iPad Pro 11", 5}});
    EXPECT_EQ(key({1179, 2556}), std::nullopt);
    // A device without colours has no colour to remember.
    settings.setValue("tavrinDeviceFrameColors", QVariantMap{{"iPad Pro 11", "Silver"}});
    EXPECT_EQ(key({1668, 2388}), std::nullopt);
}

TEST_F(DeviceShotDocumentTest, CreatesAPackageWithTheWallpaper) {
    const auto source = [](std::string_view name) -> std::optional<std::string> {
        return name == "desktop/Hills.heic" ? std::optional<std::string>("wallpaper bytes") : std::nullopt;
    };
    const fs::path path = folder / "Device.tavrinshot";
    const ShotPackage package =
        DeviceShotDocument::create(path, capture(1179, 2556), prefs, catalog(), source, "desktop/Hills.heic");
    const auto reopened = ShotPackage::open(path).package;
    EXPECT_EQ(reopened.document, package.document);
    EXPECT_EQ(reopened.document.imageFormat, "png");
    EXPECT_EQ(reopened.document.imageRetinaFactor, 3);
    EXPECT_EQ(reopened.image(reopened.document.mainImage)->size(), QSize(1179, 2556));
    const auto& background = *reopened.document.globals.background;
    EXPECT_EQ(background.id, "desktop/Hills.heic");
    EXPECT_EQ(background.tooltip, "Hills");
    ASSERT_TRUE(background.fileReference);
    EXPECT_EQ(background.fileReference->fileType, 1);
    EXPECT_EQ(background.fileReference->name.size(), 32u + 5u);
    EXPECT_EQ(background.fileReference->name.substr(32), ".heic");
    EXPECT_EQ(reopened.data(*background.fileReference), "wallpaper bytes");

    // Without wallpaper bytes the document falls back to the gradient and stores nothing for it.
    const fs::path plain = folder / "Plain.tavrinshot";
    DeviceShotDocument::create(plain, capture(1640, 2360), prefs, std::nullopt, source, "desktop/Missing.heic");
    const auto gradient = ShotPackage::open(plain).package;
    EXPECT_TRUE(gradient.document.globals.background->id.starts_with("gradient:"));
    EXPECT_EQ(std::distance(fs::directory_iterator(plain / "files"), fs::directory_iterator()), 1);
    EXPECT_THROW(DeviceShotDocument::pngData(QImage()), ShotPackageError);
}

TEST_F(DeviceShotDocumentTest, AutomaticRedactionFillsTheRedactionLookOnce) {
    ShotDocument document({"a.png", 0}, {}, ShotGlobals(), "png", 2);
    ShotAutoRedact::apply({}, document, prefs);
    EXPECT_FALSE(document.globals.pixelateStyle);
    EXPECT_FALSE(document.globals.pixelateIntensity);

    settings.setValue("annotateLastPixelateStyle", 1);
    const ShotObject cover = ShotObject::redact({1, 2}, {30, 40});
    ShotAutoRedact::apply({cover}, document, prefs);
    EXPECT_EQ(document.globals.pixelateStyle, PixelateStyle::secureBlur);
    EXPECT_EQ(document.globals.pixelateIntensity, 10);
    document.globals.pixelateStyle = PixelateStyle::blackOut;
    ShotAutoRedact::apply({cover}, document, prefs);
    EXPECT_EQ(document.globals.pixelateStyle, PixelateStyle::blackOut);
    EXPECT_EQ(document.objects.size(), 2u);

    const fs::path path = folder / "Redacted.tavrinshot";
    ShotAutoRedact::plainDocument(path, capture(40, 30), 2, {cover}, prefs);
    const auto opened = ShotPackage::open(path).package.document;
    EXPECT_EQ(opened.objects, std::vector<ShotObject>{cover});
    EXPECT_EQ(opened.imageRetinaFactor, 2);
    EXPECT_EQ(opened.globals.pixelateStyle, PixelateStyle::secureBlur);
    EXPECT_FALSE(fs::exists(path / "previews" / "preview.png"));
}

TEST_F(DeviceShotDocumentTest, ScanningForPrivateInformation) {
    const QImage shot = capture(400, 300);
    double askedGrowth = 0;
    bool askedFaces = false;
    const ShotAutoRedact::CoverScan scan = [&](const QImage& image, bool faces, double grow) {
        EXPECT_EQ(image.size(), QSize(400, 300));
        askedFaces = faces;
        askedGrowth = grow;
        return std::vector<Rect>{Rect(20, 10, 100, 40)};
    };
    // Never set counts as on.
    const auto objects = ShotAutoRedact::scanIfEnabled(shot, 2, prefs, scan);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_TRUE(askedFaces);
    EXPECT_EQ(askedGrowth, 8);
    EXPECT_EQ(objects[0].kind, ShotObjectKind::pixelate);
    EXPECT_EQ(objects[0].startPoint, (Point{10, 125}));
    EXPECT_EQ(objects[0].endPoint, (Point{60, 145}));
    EXPECT_FALSE(objects[0].color);

    const ShotAutoRedact::CoverScan failing = [](const QImage&, bool, double) -> std::vector<Rect> {
        throw std::runtime_error("text reading failed");
    };
    EXPECT_TRUE(ShotAutoRedact::scanIfEnabled(shot, 2, prefs, failing).empty());
    settings.setValue("annotateHidePrivateInfo", false);
    EXPECT_TRUE(ShotAutoRedact::scanIfEnabled(shot, 2, prefs, scan).empty());
    // A retina factor below 1 counts as 1.
    EXPECT_EQ(ShotAutoRedact::redactions({Rect(0, 0, 10, 10)}, 300, 0.5)[0].startPoint, (Point{0, 290}));
}

}  // namespace
}  // namespace tavrin
