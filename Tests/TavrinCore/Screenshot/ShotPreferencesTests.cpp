#include <gtest/gtest.h>

#include <fstream>

#include <QSettings>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Screenshot/FileNameTemplate.h"
#include "TavrinCore/Screenshot/ShotPreferences.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Preferences over a real INI file; `reopened` reads what was written back from the file.
struct PreferencesFixture {
    testing::TemporaryDirectory folder;
    QString file = QString::fromStdString((folder / "Tavrin.ini").string());
    QSettings settings{file, QSettings::IniFormat};
    ShotPreferences preferences{settings};

    // Writes raw INI lines, as a user or an older version may have left them.
    void writeINI(const std::string& lines) {
        settings.sync();
        std::ofstream(file.toStdString()) << "[General]\n" << lines;
        settings.sync();
    }
    struct Reopened {
        QSettings settings;
        ShotPreferences preferences;
        explicit Reopened(const QString& file) : settings(file, QSettings::IniFormat), preferences(settings) {}
    };
    std::unique_ptr<Reopened> reopened() {
        settings.sync();
        return std::make_unique<Reopened>(file);
    }
};

TEST(ShotPreferences, AFreshStoreGivesTheDefaults) {
    PreferencesFixture f;
    const ShotPreferences& p = f.preferences;
    EXPECT_EQ(p.crosshairMode(), 0);
    EXPECT_FALSE(p.captureWithoutDesktopIcons());
    EXPECT_EQ(p.selfTimerSeconds(), 5);
    EXPECT_TRUE(p.playSounds());
    EXPECT_FALSE(p.downscaleRetinaScreenshots());
    EXPECT_TRUE(p.captureWindowShadow());
    EXPECT_FALSE(p.transparentWindowBackground());
    EXPECT_EQ(p.windowBackgroundSource(), WindowBackgroundSource::desktopWallpaper);
    EXPECT_EQ(p.windowBackgroundPadding(), 4);
    EXPECT_EQ(p.plainColor(), ShotColor::white);
    EXPECT_EQ(p.customWallpaperPath(), std::nullopt);
    EXPECT_EQ(p.windowBackdropStyle(), WindowBackdropStyle::wallpaper);
    EXPECT_EQ(p.areaBackdropStyle(), CaptureBackdropStyle::none);
    EXPECT_EQ(p.areaBackgroundPadding(), 4);
    // The built-in background colour "#4776e6".
    EXPECT_EQ(p.areaBackgroundColor(), (ShotColor{0x47 / 255.0, 0x76 / 255.0, 0xe6 / 255.0, 1}));
    EXPECT_GE(p.areaBackgroundGradient().size(), 2u);
    EXPECT_EQ(p.screenshotFormat(), ImageFormat::png);
    EXPECT_EQ(p.imageQuality(), ImageQuality::maximum);
    EXPECT_FALSE(p.addFrameToScreenshots());
    EXPECT_TRUE(p.add2xRetinaSuffix());
    EXPECT_EQ(p.mediaNameTemplate(), FileNameTemplate::defaultTokens());
    EXPECT_FALSE(p.useUTCTimezoneInFilename());
    EXPECT_EQ(p.lastAutoIncrement(), 0);
    EXPECT_FALSE(p.exportPath().empty());
    EXPECT_EQ(p.afterScreenshotActions(), std::vector<std::int64_t>{0});
    EXPECT_EQ(p.popupSize(), 2);
    EXPECT_TRUE(p.popupOnLeftEdge());
    EXPECT_EQ(p.cardAutoCloseSeconds(), std::nullopt);
    EXPECT_EQ(p.popupAutoCloseInterval(), 30);
    EXPECT_EQ(p.historyCapacity(), 2);
    EXPECT_FALSE(p.annotateAlwaysOnTop());
    EXPECT_TRUE(p.annotateExpandCanvas());
    EXPECT_TRUE(p.snapInAnnotateCrop());
    EXPECT_TRUE(p.annotateWarnAboutFlattingImage());
    EXPECT_EQ(p.markupLastToolIndex(), 3);
    EXPECT_EQ(p.markupLastColor(), (ShotColor{0.976, 0.204, 0.259, 1}));
    EXPECT_EQ(p.markupLastWidth(), 7);
    EXPECT_EQ(p.annotateLastArrowStyle(), ArrowStyle::standard);
    EXPECT_EQ(p.annotateLastLineStyle(), LineStyle::standard);
    EXPECT_EQ(p.annotateTextStyle(), TextStyle::standard);
    EXPECT_EQ(p.annotateLastTextSize(), 30);
    EXPECT_EQ(p.annotateLastCounterStyle(), CounterStyle::decimal);
    EXPECT_EQ(p.annotateLastHighlightShape(), SpotlightShape::roundedRect);
    EXPECT_EQ(p.annotateLastLoupeZoom(), 2);
    EXPECT_TRUE(p.annotateDrawShadow());
    EXPECT_TRUE(p.annotateCustomColors().empty());
    EXPECT_FALSE(p.hotKey("takeArea"));
    EXPECT_FALSE(p.hasHotKeySetting("takeArea"));
}

TEST(ShotPreferences, StoredTextMeetsTheRangeRules) {
    struct Case {
        std::string line;
        std::function<std::int64_t(const ShotPreferences&)> read;
        std::int64_t expected;
    };
    const auto interval = [](const ShotPreferences& p) { return p.popupAutoCloseInterval(); };
    const auto padding = [](const ShotPreferences& p) { return p.windowBackgroundPadding(); };
    const auto tool = [](const ShotPreferences& p) { return p.markupLastToolIndex(); };
    const auto timer = [](const ShotPreferences& p) { return p.selfTimerSeconds(); };
    const std::vector<Case> cases{
        {"popupAutoCloseInterval=0", interval, 30},
        {"popupAutoCloseInterval=3601", interval, 30},
        {"popupAutoCloseInterval=3600", interval, 3600},
        {"popupAutoCloseInterval=12abc", interval, 30},  // not a whole integer: 0, out of range
        {"windowBackgroundPadding=7", padding, 4},
        {"windowBackgroundPadding=-1", padding, 4},
        {"windowBackgroundPadding=6", padding, 6},
        {"popupSize=5", [](const ShotPreferences& p) { return p.popupSize(); }, 2},
        {"crosshairMode=3", [](const ShotPreferences& p) { return p.crosshairMode(); }, 0},
        {"markupLastToolIndex=12", tool, 12},
        {"markupLastToolIndex=13", tool, 3},
        {"recordingCountdownSeconds=0", timer, 5},
        {"recordingCountdownSeconds=30", timer, 30},
        {"annotateLastArrowStyle=4", [](const ShotPreferences& p) { return rawValue(p.annotateLastArrowStyle()); }, 2},
        {"annotateLastArrowStyle=5", [](const ShotPreferences& p) { return rawValue(p.annotateLastArrowStyle()); }, 5},
        {"annotateLastArrowStyle=6", [](const ShotPreferences& p) { return rawValue(p.annotateLastArrowStyle()); }, 0},
        {"windowBackgroundSource=2",
         [](const ShotPreferences& p) { return static_cast<std::int64_t>(p.windowBackgroundSource()); }, 2},
        {"windowBackgroundSource=9",
         [](const ShotPreferences& p) { return static_cast<std::int64_t>(p.windowBackgroundSource()); }, 0},
    };
    for (const auto& c : cases) {
        PreferencesFixture f;
        f.writeINI(c.line + "\n");
        EXPECT_EQ(c.read(f.preferences), c.expected) << c.line;
    }
    PreferencesFixture texts;
    texts.writeINI("screenshotFormat=webp\nscreenshotQuality=Low\nareaBackgroundStyle=gradient\nplaySounds=false\n");
    EXPECT_EQ(texts.preferences.screenshotFormat(), ImageFormat::webp);
    EXPECT_EQ(texts.preferences.imageQuality(), ImageQuality::maximum);
    EXPECT_EQ(texts.preferences.areaBackdropStyle(), CaptureBackdropStyle::gradient);
    EXPECT_FALSE(texts.preferences.playSounds());
}

TEST(ShotPreferences, ValuesSurviveTheFile) {
    PreferencesFixture f;
    ShotPreferences& p = f.preferences;
    p.setMarkupLastToolIndex(12);
    p.setPlainColor(ShotColor{0.1, 0.2, 0.3, 0.5});
    p.setAreaBackgroundGradient({{"#112233", 0}, {"#445566", 1}});
    p.setAnnotateCustomColors({ShotColor::black, ShotColor{1, 0, 0, 1}});
    p.setScreenshotFormat(ImageFormat::jpg);
    p.setMediaNameTemplate({"Shot ", "%i"});
    p.setMarkupLastWidth(3.5);
    p.setDeviceFrameColors({{"Phone", "Blue"}});
    p.setAfterScreenshotActions({2, 3});
    p.setExportPath("/home/me/Shots");
    p.setHotKey(HotKeyCombo{21, 768}, "takeArea");
    const auto again = f.reopened();
    const ShotPreferences& r = again->preferences;
    EXPECT_EQ(r.markupLastToolIndex(), 12);
    EXPECT_EQ(r.plainColor(), (ShotColor{0.1, 0.2, 0.3, 0.5}));
    EXPECT_EQ(r.areaBackgroundGradient(), (std::vector<GradientStop>{{"#112233", 0}, {"#445566", 1}}));
    EXPECT_EQ(r.annotateCustomColors(), (std::vector<ShotColor>{ShotColor::black, ShotColor{1, 0, 0, 1}}));
    EXPECT_EQ(r.screenshotFormat(), ImageFormat::jpg);
    EXPECT_EQ(r.mediaNameTemplate(), (std::vector<std::string>{"Shot ", "%i"}));
    EXPECT_EQ(r.markupLastWidth(), 3.5);
    EXPECT_EQ(r.deviceFrameColors(), (std::map<std::string, std::string>{{"Phone", "Blue"}}));
    EXPECT_EQ(r.afterScreenshotActions(), (std::vector<std::int64_t>{2, 3}));
    EXPECT_EQ(r.exportPath(), fs::path("/home/me/Shots"));
    EXPECT_EQ(r.hotKey("takeArea"), (HotKeyCombo{21, 768}));
}

TEST(ShotPreferences, AfterCaptureActionsKeepOnlyKnownNumbers) {
    PreferencesFixture f;
    ShotPreferences& p = f.preferences;
    const auto stored = [&](QVariantList list) {
        f.settings.setValue("afterScreenshotActions", list);
        return f.reopened()->preferences.afterScreenshotActions();
    };
    EXPECT_EQ(stored({2, 7, 3}), (std::vector<std::int64_t>{2, 3}));
    EXPECT_EQ(stored({7}), std::vector<std::int64_t>{0});
    EXPECT_EQ(stored({2, QStringLiteral("copy")}), std::vector<std::int64_t>{0});
    p.setAfterScreenshotActions({});
    EXPECT_FALSE(f.settings.contains("afterScreenshotActions"));
    EXPECT_EQ(p.afterScreenshotActions(), std::vector<std::int64_t>{0});
}

TEST(ShotPreferences, DerivedSettings) {
    PreferencesFixture f;
    ShotPreferences& p = f.preferences;
    p.setWindowBackdropStyle(WindowBackdropStyle::color);
    p.setWindowBackdropStyle(WindowBackdropStyle::trimShadow);
    EXPECT_TRUE(p.transparentWindowBackground());
    EXPECT_FALSE(p.captureWindowShadow());
    EXPECT_EQ(p.windowBackgroundSource(), WindowBackgroundSource::plainColor);
    EXPECT_EQ(p.windowBackdropStyle(), WindowBackdropStyle::trimShadow);
    p.setWindowBackdropStyle(WindowBackdropStyle::image);
    EXPECT_EQ(p.windowBackdropStyle(), WindowBackdropStyle::image);

    p.setCardAutoCloseSeconds(60);
    EXPECT_EQ(p.cardAutoCloseSeconds(), 60);
    p.setCardAutoCloseSeconds(std::nullopt);
    EXPECT_EQ(p.cardAutoCloseSeconds(), std::nullopt);
    EXPECT_EQ(p.popupAutoCloseInterval(), 60);

    EXPECT_EQ(p.nextAutoIncrement(), 1);
    EXPECT_EQ(p.nextAutoIncrement(), 2);
    EXPECT_EQ(f.reopened()->preferences.nextAutoIncrement(), 3);

    p.setScreenshotFormat(ImageFormat::webp);
    p.setMediaNameTemplate({"x"});
    p.setUseUTCTimezoneInFilename(true);
    f.settings.setValue("removeFlilenameIllegalCharacters", true);
    p.restoreNameDefaults();
    EXPECT_EQ(p.mediaNameTemplate(), FileNameTemplate::defaultTokens());
    EXPECT_FALSE(p.useUTCTimezoneInFilename());
    EXPECT_FALSE(f.settings.contains("removeFlilenameIllegalCharacters"));
    EXPECT_EQ(p.lastAutoIncrement(), 3);
    EXPECT_EQ(p.screenshotFormat(), ImageFormat::webp);
}

TEST(ShotPreferences, MalformedStoredValuesFallBack) {
    PreferencesFixture f;
    ShotPreferences& p = f.preferences;
    p.setAreaBackgroundGradient({{"#112233", 0}});
    EXPECT_GE(p.areaBackgroundGradient().size(), 2u);
    EXPECT_NE(p.areaBackgroundGradient().front().color, "#112233");
    f.settings.setValue("plainColor", QStringLiteral("[0, 0, 0, 1]"));  // text, not a data blob
    EXPECT_EQ(p.plainColor(), ShotColor::white);
    f.settings.setValue("markupLastColor", QByteArray("[1, 2"));
    EXPECT_EQ(p.markupLastColor(), (ShotColor{0.976, 0.204, 0.259, 1}));
    f.settings.setValue("tavrinDeviceFrameColors", QVariantMap{{"Phone", "Blue"}, {"Tablet", 3}});
    EXPECT_TRUE(f.reopened()->preferences.deviceFrameColors().empty());
    f.settings.setValue("mediaNameTemplate", QVariantList{"a", 3});
    EXPECT_EQ(f.reopened()->preferences.mediaNameTemplate(), FileNameTemplate::defaultTokens());
}

TEST(ShotPreferences, ShortcutsTellClearedFromUnset) {
    PreferencesFixture f;
    ShotPreferences& p = f.preferences;
    p.setHotKey(std::nullopt, "takeFullScreen");
    EXPECT_EQ(p.hotKey("takeFullScreen"), std::nullopt);
    EXPECT_TRUE(p.hasHotKeySetting("takeFullScreen"));
    EXPECT_EQ(f.settings.value("KORVtakeFullScreen").toString(), "none");
    f.settings.setValue("KORVtakeWindow", QStringLiteral("{\"carbonKey\": 23}"));
    EXPECT_EQ(p.hotKey("takeWindow"), std::nullopt);
}

TEST(ShotPreferences, ImportedBackdropsReplaceOnlyTheirOwnCopies) {
    PreferencesFixture f;
    ShotPreferences& p = f.preferences;
    const fs::path target = f.folder / "Window Background";
    const fs::path outside = f.folder.write("mine.png", "user's own");
    p.setCustomWallpaperPath(outside.string());
    const fs::path first = f.folder.write("first.jpg", "one");
    p.importCustomWallpaper(first, target);
    const fs::path firstCopy = *p.customWallpaperPath();
    EXPECT_EQ(fs::path(firstCopy).parent_path(), target);
    EXPECT_EQ(fs::path(firstCopy).extension(), ".jpg");
    EXPECT_EQ(fs::path(firstCopy).stem().string().size(), 36u);
    EXPECT_TRUE(fs::exists(outside)) << "a file elsewhere is never deleted";

    p.importCustomWallpaper(f.folder.write("second", "two"), target);
    EXPECT_FALSE(fs::exists(firstCopy));
    EXPECT_EQ(testing::readFile(*p.customWallpaperPath()), "two");
    EXPECT_FALSE(fs::path(*p.customWallpaperPath()).has_extension());

    EXPECT_THROW(p.importAreaBackgroundImage(f.folder / "missing.png", target), std::exception);
    EXPECT_EQ(p.areaBackgroundImagePath(), std::nullopt);
}

}  // namespace
}  // namespace tavrin
