#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "TavrinCore/Diagnostics/AnalyticsErrorInfo.h"
#include "TavrinCore/Diagnostics/BridgedError.h"
#include "TavrinCore/Diagnostics/ExportFeatureUsage.h"
#include "TavrinCore/Foundation/StudioError.h"

namespace tavrin {
namespace {

class DomainError : public std::exception, public BridgedError {
public:
    DomainError(std::string domain, std::int64_t code) : domain_(std::move(domain)), code_(code) {}
    std::string errorDomain() const override { return domain_; }
    std::int64_t errorCode() const override { return code_; }

private:
    std::string domain_;
    std::int64_t code_;
};

TEST(AnalyticsErrorInfo, CategoryComesFromTheFirstMatchingRule) {
    struct Case {
        std::string domain;
        std::int64_t code;
        std::string category;
    };
    const std::string cocoa = "NSCocoaErrorDomain";
    const std::string posix = "NSPOSIXErrorDomain";
    const std::string media = "AVFoundationErrorDomain";
    const std::string stream = "com.apple.ScreenCaptureKit.SCStreamErrorDomain";
    const std::string capture = "TavrinCore.CaptureError";
    const std::string share = "TavrinCore.ShareError";
    const Case cases[] = {
        {cocoa, 640, "disk_full"},          {cocoa, 513, "file_permission"}, {cocoa, 257, "file_permission"},
        {cocoa, 0, "file"},                 {cocoa, 1023, "file"},           {cocoa, -1, "other"},
        {cocoa, 1024, "other"},             {posix, 28, "disk_full"},        {posix, 13, "file_permission"},
        {posix, 1, "file_permission"},      {posix, 2, "other"},             {media, -11807, "disk_full"},
        {media, -11800, "media"},           {stream, -3801, "screen_permission"},
        {stream, -3802, "screen_capture"},  {"NSURLErrorDomain", -999, "offline"},
        {"NSURLErrorDomain", 0, "offline"}, {"nscocoaerrordomain", 640, "other"},
        // CaptureError by case: displayNotFound, windowNotFound, emptyArea, noFrames, appsNotRunning.
        {capture, 0, "target_gone"},        {capture, 1, "target_gone"},     {capture, 2, "empty_area"},
        {capture, 3, "no_frames"},          {capture, 4, "target_gone"},
        // ShareError by case, server first.
        {share, 0, "share_server"},         {share, 1, "share_server"},      {share, 2, "share_limit"},
        {share, 3, "share_limit"},          {share, 4, "share_limit"},       {share, 5, "share_server"},
        {share, 6, "offline"},              {share, 7, "share_limit"},       {share, 8, "share_limit"},
        {share, 9, "share_email"},          {share, 14, "share_email"},      {"Elsewhere", 28, "other"},
    };
    for (const Case& c : cases) {
        const AnalyticsErrorInfo info{DomainError(c.domain, c.code)};
        EXPECT_EQ(info.category(), c.category) << c.domain << " " << c.code;
        EXPECT_EQ(info.domain(), c.domain);
        EXPECT_EQ(info.code(), c.code);
    }
}

TEST(AnalyticsErrorInfo, BridgesSystemStudioAndForeignErrors) {
    const AnalyticsErrorInfo full{std::filesystem::filesystem_error("write", std::make_error_code(std::errc::no_space_on_device))};
    EXPECT_EQ(full, AnalyticsErrorInfo(DomainError("NSPOSIXErrorDomain", ENOSPC)));
    EXPECT_EQ(full.category(), "disk_full");

    const AnalyticsErrorInfo denied{std::system_error(EACCES, std::system_category())};
    EXPECT_EQ(denied.category(), "file_permission");
    EXPECT_EQ(denied.code(), EACCES);

    const AnalyticsErrorInfo stream{std::system_error(std::make_error_code(std::io_errc::stream))};
    EXPECT_EQ(stream.domain(), "iostream");
    EXPECT_EQ(stream.category(), "other");

    const AnalyticsErrorInfo render{StudioError::render("x")};
    EXPECT_EQ(render.domain(), "TavrinCore.StudioError");
    EXPECT_EQ(render.code(), 2);
    EXPECT_EQ(render.category(), "other");

    const AnalyticsErrorInfo runtime{std::runtime_error("x")};
    EXPECT_EQ(runtime.domain(), "std::runtime_error");
    EXPECT_EQ(runtime.category(), "other");

    EXPECT_EQ(AnalyticsErrorInfo(std::make_exception_ptr(DomainError("NSURLErrorDomain", -1009))).category(),
              "offline");
    const AnalyticsErrorInfo thrownInt{std::make_exception_ptr(42)};
    EXPECT_EQ(thrownInt.domain(), "unknown");
    EXPECT_EQ(thrownInt.category(), "other");
}

TEST(AnalyticsErrorInfo, PropertiesHoldExactlyTheThreeValuesWithTheCodesSign) {
    const AnalyticsProperties properties = AnalyticsErrorInfo(DomainError("AVFoundationErrorDomain", -11800)).properties();
    const AnalyticsProperties expected = {
        {"error_category", std::string("media")},
        {"error_domain", std::string("AVFoundationErrorDomain")},
        {"error_code", std::int64_t{-11800}},
    };
    EXPECT_EQ(properties, expected);
}

struct Project {
    ExportFeatureUsage usage;
    ProjectScene scene;
    ProjectConfig config;

    Project() {
        config.defaultLayout.type = "overlay";
        config.styles.background.type = "wallpaper";
        config.output.aspectRatio = "auto";
        config.animations.motionBlurAmount = 0;
    }
    AnalyticsProperties properties() const { return usage.properties(scene, config); }
};

ZoomRange zoom(std::string type, bool disabled = false, std::optional<std::string> presentation = std::nullopt) {
    ZoomRange range;
    range.type = std::move(type);
    range.isDisabled = disabled;
    range.presentation = std::move(presentation);
    return range;
}

std::vector<Slice> slices(std::vector<double> timeScales) {
    std::vector<Slice> result(timeScales.size());
    for (std::size_t i = 0; i < timeScales.size(); ++i) {
        result[i].timeScale = timeScales[i];
    }
    return result;
}

TEST(ExportFeatureUsage, PlainProjectHasAllEighteenKeysWithTheirTypes) {
    const AnalyticsProperties expected = {
        {"video_duration_s", std::int64_t{0}}, {"zooms_auto", std::int64_t{0}},
        {"zooms_manual", std::int64_t{0}},     {"zoom_loupe", false},
        {"cuts", std::int64_t{0}},             {"speed_changed", false},
        {"masks", std::int64_t{0}},            {"camera", false},
        {"camera_layout", std::string("overlay")}, {"layout_changes", std::int64_t{0}},
        {"captions", false},                   {"keystrokes", false},
        {"background", std::string("wallpaper")}, {"device_frame", false},
        {"cropped", false},                    {"cursor_hidden", false},
        {"motion_blur", false},                {"aspect_ratio", std::string("auto")},
    };
    EXPECT_EQ(Project().properties(), expected);
}

TEST(ExportFeatureUsage, CountsAndThresholds) {
    struct Case {
        std::string name;
        std::function<void(Project&)> change;
        std::string key;
        AnalyticsValue value;
    };
    const std::vector<Case> cases = {
        {"1499 ms", [](auto& p) { p.usage.durationMs = 1499; }, "video_duration_s", std::int64_t{1}},
        {"1500 ms", [](auto& p) { p.usage.durationMs = 1500; }, "video_duration_s", std::int64_t{2}},
        {"2500 ms", [](auto& p) { p.usage.durationMs = 2500; }, "video_duration_s", std::int64_t{3}},
        {"NaN ms", [](auto& p) { p.usage.durationMs = NAN; }, "video_duration_s", std::int64_t{0}},
        {"huge", [](auto& p) { p.usage.durationMs = 1e300; }, "video_duration_s", std::int64_t{9223372036854774784}},
        {"one slice", [](auto& p) { p.scene.slices = slices({1}); }, "cuts", std::int64_t{0}},
        {"three slices", [](auto& p) { p.scene.slices = slices({1, 1, 1}); }, "cuts", std::int64_t{2}},
        {"1.0005", [](auto& p) { p.scene.slices = slices({1.0005}); }, "speed_changed", false},
        {"1.001", [](auto& p) { p.scene.slices = slices({1.001}); }, "speed_changed", false},
        {"1.002", [](auto& p) { p.scene.slices = slices({1, 1.002}); }, "speed_changed", true},
        {"0.998", [](auto& p) { p.scene.slices = slices({0.998}); }, "speed_changed", true},
        {"width 0.9989", [](auto& p) { p.config.crop.rect01 = {0, 0, 0.9989, 1}; }, "cropped", true},
        {"width 0.999", [](auto& p) { p.config.crop.rect01 = {0, 0, 0.999, 1}; }, "cropped", false},
        {"x 0.0011", [](auto& p) { p.config.crop.rect01 = {0.0011, 0, 1, 1}; }, "cropped", true},
        {"x 0.001", [](auto& p) { p.config.crop.rect01 = {0.001, 0, 1, 1}; }, "cropped", false},
        {"blur 0.1", [](auto& p) { p.config.animations.motionBlurAmount = 0.1; }, "motion_blur", true},
        {"hidden cursor", [](auto& p) { p.config.cursor.hide = true; }, "cursor_hidden", true},
        {"hidden camera", [](auto& p) { p.usage.hasCamera = true; p.config.camera.hide = true; }, "camera", false},
        {"hidden camera layout", [](auto& p) { p.usage.hasCamera = true; p.config.camera.hide = true; },
         "camera_layout", std::string("overlay")},
        {"shown camera", [](auto& p) { p.usage.hasCamera = true; }, "camera", true},
        {"disabled masks count", [](auto& p) { p.scene.masks.resize(2); p.scene.masks[1].isDisabled = true; }, "masks",
         std::int64_t{2}},
        {"layouts", [](auto& p) { p.scene.layouts.resize(3); p.scene.layouts[0].isDisabled = true; },
         "layout_changes", std::int64_t{3}},
        {"captions", [](auto& p) { p.usage.hasCaptions = true; }, "captions", true},
        {"keystrokes", [](auto& p) { p.usage.hasKeystrokes = true; }, "keystrokes", true},
        {"device frame", [](auto& p) { p.usage.hasDeviceFrame = true; }, "device_frame", true},
        {"auto zooms",
         [](auto& p) {
             p.scene.zooms = {zoom("follow-click-groups"), zoom("manual"), zoom("follow-click-groups", true),
                              zoom("other")};
         },
         "zooms_auto", std::int64_t{1}},
        {"manual zooms", [](auto& p) { p.scene.zooms = {zoom("manual"), zoom("manual", true), zoom("manual")}; },
         "zooms_manual", std::int64_t{2}},
        {"disabled loupe", [](auto& p) { p.scene.zooms = {zoom("manual", true, "loupe"), zoom("manual")}; },
         "zoom_loupe", false},
        {"enabled loupe", [](auto& p) { p.scene.zooms = {zoom("other", false, "loupe")}; }, "zoom_loupe", true},
    };
    for (const Case& c : cases) {
        Project project;
        c.change(project);
        const AnalyticsProperties properties = project.properties();
        EXPECT_EQ(properties.size(), 18u) << c.name;
        EXPECT_EQ(properties.at(c.key), c.value) << c.name;
    }
}

}  // namespace
}  // namespace tavrin
