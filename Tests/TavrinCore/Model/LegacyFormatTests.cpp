#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "TavrinCore/Model/LegacyFormat.h"

namespace tavrin {
namespace {

using testing::text;

JSONTree json(const std::string& source) {
    return JSONTree::parse(source);
}

// A Dedaruvivida configuration holding every key the conversion knows, and some it does not.
constexpr const char* kLegacyConfig = R"({
    "recordingCrop": {"x": 0.1, "y": 0, "width": 0.8, "height": 1},
    "hideCursor": false, "cursorSize": 20, "cursorSet": {"id": "macos", "variants": {"pointer": "hand-2"}},
    "cursorRotateOnXMovementRatio": 0.3, "cursorBaseRotation": 5, "alwaysUseDefaultCursor": true,
    "hideNotMovingCursorAfterMs": 2000, "removeCurshorShakeTreshold": 400, "optimizeOriginalCursorTypes": false,
    "stopCursorMovementInLastPartMs": 300, "loopCursorPositionBeforeEndMs": null,
    "audioVolume": 0.8, "muteMicrophone": false, "muteSystemAudio": true,
    "disableMouseMovementSpring": false,
    "mouseMovementSpring": {"stiffness": 170, "damping": 20, "mass": 1, "clamp": true, "precision": 0.01},
    "screenMovementSpring": {"stiffness": 100, "damping": 10, "mass": 1, "clamp": false, "precision": 0.002},
    "motionBlurAmount": 0.5, "backgroundPaddingRatio": 7,
    "defaultOutputAspectRatio": {"x": 16, "y": 9}, "alwaysKeepZoomedIn": true,
    "windowBorderRadius": 12, "insetAlpha": 0.4, "insetColor": "#aabbccdd", "insetPadding": {"top": 4, "left": 10},
    "shadowIntensity": 0.5, "shadowDistance": 30, "shadowAngle": 90, "shadowBlur": 25, "shadowIsDirectional": false,
    "backgroundType": "gradient", "backgroundColor": "#112233",
    "backgroundGradient": {"start": {"x": 0, "y": 0}, "end": {"x": 1, "y": 0}, "angle": 90,
                           "stops": [{"color": "#ff0000", "at": 0}, {"color": "#0000ff", "at": 1}]},
    "backgroundSystemName": "macOS/sonoma.jpg", "backgroundImage": null, "backgroundBlur": 2,
    "tavrinNoneFill": {"color": "#101010", "blurRecording": true},
    "cameraRoundness": 0.3, "clickEffect": {"type": "ripple", "pullSize01": 0.04},
    "cameraAspectRatio": "original", "hideCamera": false, "mirrorCamera": true,
    "defaultCameraMode": {"type": "both", "cameraSize": 0.3, "cameraPositionPoint": {"x": 0, "y": 1}},
    "cameraPosition": "bottom-left", "cameraSize": 0.4, "cameraScaleDuringZoom": 0.6,
    "enableDeviceMockup": true, "deviceFrameKey": "iphone-15-pro",
    "showShortcuts": true, "showShortcutsWithSingleLetters": false, "showTranscript": true,
    "voiceOverVolume": 0.9, "exportPreset": {"fps": 60}
})";

ProjectConfig readLegacy(const JSONTree& legacy) {
    return ProjectConfig::decodeStored(LegacyFormat::configFromLegacy(legacy));
}

TEST(LegacyConfig, ReadsIntoOwnRecordsAndRewritesTheAlwaysKeys) {
    const JSONTree stored = json(kLegacyConfig);
    const ProjectConfig config = readLegacy(stored);
    EXPECT_EQ(config.crop.rect01, (Rect01{0.1, 0, 0.8, 1}));
    EXPECT_EQ(config.cursor.size, 20);
    EXPECT_EQ(config.cursor.set.variants->at("pointer"), "hand-2");
    EXPECT_EQ(config.cursor.hideNotMovingAfterMs.value, 2000);
    EXPECT_EQ(config.animations.mouseMovementSpring.value, (SpringConfig{170, 20, 1, true, 0.01}));
    EXPECT_DOUBLE_EQ(config.output.paddingRatio01, 0.07);
    EXPECT_EQ(config.output.aspectRatio, "16:9");
    EXPECT_EQ(config.styles.screenInset.color, "#aabbcc");
    EXPECT_EQ(config.styles.screenInset.size, 10);
    EXPECT_EQ(config.styles.background.noneFill, (NoneFillConfig{"#101010", true}));
    EXPECT_EQ(config.styles.cameraBorderRadiusRatio01, 0.3);
    EXPECT_EQ(config.cursor.clickEffect.value, (ClickEffect{"ripple", 0.04}));
    EXPECT_EQ(config.defaultLayout.cameraOverlay, (CameraOverlayLayout{{0, 1}, 0.3, 0.5, 1, 0.6}));
    EXPECT_EQ(config.device.frameKey.value, "iphone-15-pro");
    EXPECT_TRUE(config.captions.enableShortcuts);

    // Nothing touched: every "always" key and the mouse spring are rewritten. The cursor size comes back scaled
    // by 0.0625 (it reads as the same size, but the text changed); every other stored value is already in the
    // written form, and the keys no save writes keep their values.
    JSONTree expected = stored;
    expected["cursorSize"] = 1.25;
    EXPECT_EQ(text(LegacyFormat::legacyConfigOver(config, config, stored)), text(expected));
}

TEST(LegacyConfig, SavesTheAlwaysKeysAndTheExtrasChangedSinceLoading) {
    const JSONTree stored = json(kLegacyConfig);
    const ProjectConfig loaded = readLegacy(stored);
    ProjectConfig config = loaded;
    config.styles.shadow.blur = 40;
    config.cursor.size = 300;
    config.output.paddingRatio01 = 0.0725;
    JSONTree expected = stored;
    expected["shadowBlur"] = 40;
    // Above 12 × 16 the scaled value would read back as a twelfth; the size is stored as it is.
    expected["cursorSize"] = 300;
    // 0.0725 × 100 is 7.249999999999999; the shortest percentage that reads back as 0.0725 is written.
    expected["backgroundPaddingRatio"] = 7.25;
    const JSONTree saved = LegacyFormat::legacyConfigOver(config, loaded, stored);
    EXPECT_EQ(text(saved), text(expected));
    EXPECT_EQ(readLegacy(saved), config);

    // A change undone after a save is written back when the second save compares with what the first wrote.
    ProjectConfig reverted = loaded;
    reverted.cursor.clickEffect = std::nullopt;
    const JSONTree first = LegacyFormat::legacyConfigOver(reverted, loaded, stored);
    EXPECT_TRUE(first.find("clickEffect")->isNull());
    EXPECT_EQ(*LegacyFormat::legacyConfigOver(loaded, reverted, first).find("clickEffect"),
              *stored.find("clickEffect"));

    // Changing only the overlay padding writes the whole camera group.
    ProjectConfig padded = loaded;
    padded.defaultLayout.cameraOverlay.overlayCameraPaddingRatio01 = 0.2;
    const JSONTree camera = LegacyFormat::legacyConfigOver(padded, loaded, stored);
    EXPECT_EQ(*camera.find("cameraAspectRatio"), JSONTree("square"));
    EXPECT_EQ(*camera.find("defaultLayout"),
              json(R"({"type":"both","cameraSize":0.3,"cameraPositionPoint":{"x":0,"y":1}})"));
    EXPECT_EQ(*camera.find("defaultCameraMode"), *stored.find("defaultCameraMode"));
}

TEST(LegacyConfig, EmptyConfigurationReadsAsTheConversionsOwnDefaults) {
    EXPECT_EQ(text(LegacyFormat::configFromLegacy(JSONTree::object())),
              text(json(R"({"animations":{},"audio":{},"camera":{"aspectRatio":1},"captions":{},"cursor":{},
                  "defaultLayout":{"type":"camera-overlay","cameraOverlay":{"overlayCameraPosition01":{"x":1,"y":1},
                  "overlayCameraSizeRatio01":0.35,"overlayCameraPaddingRatio01":0.5,"overlayCameraAspectRatio":1,
                  "overlayZoomedCameraScale":0.7}},"device":{"enableMockup":false,"frameKey":null},
                  "output":{"aspectRatio":"auto"},"styles":{"background":{},"cameraBorderRadiusRatio01":0.25,
                  "screenInset":{},"shadow":{}}})")));
    EXPECT_EQ(LegacyFormat::configFromLegacy(JSONTree(5)), LegacyFormat::configFromLegacy(JSONTree::object()));
    // And decodes over the built-in defaults.
    const ProjectConfig config = readLegacy(JSONTree::object());
    EXPECT_FALSE(config.device.enableMockup);
    EXPECT_EQ(config.cursor.size, 48);
}

TEST(LegacyConfig, ScaledAndParsedValuesFollowTheirRules) {
    // The member at section.key of the read object, or "-" when the value was dropped.
    auto readMember = [](const char* legacy, const char* section, const char* key) -> std::string {
        const JSONTree own = LegacyFormat::configFromLegacy(json(legacy));
        const JSONTree* node = own.find(section);
        for (std::string_view part = key; node != nullptr && !part.empty();) {
            const auto dot = part.find('.');
            node = node->find(part.substr(0, dot));
            part = dot == std::string_view::npos ? std::string_view() : part.substr(dot + 1);
        }
        return node == nullptr ? "-" : text(*node);
    };
    struct Row {
        const char* legacy;
        const char* section;
        const char* key;
        const char* expected;
    };
    const Row rows[] = {
        {R"({"cursorSize": 3})", "cursor", "size", "48"},
        {R"({"cursorSize": 12})", "cursor", "size", "192"},
        {R"({"cursorSize": 12.5})", "cursor", "size", "12.5"},
        {R"({"cursorSize": "big"})", "cursor", "size", "-"},
        {R"({"backgroundPaddingRatio": 10})", "output", "paddingRatio01", "0.1"},
        {R"({"backgroundPaddingRatio": "10"})", "output", "paddingRatio01", "-"},
        {R"({"defaultOutputAspectRatio": {"x": 16, "y": 9}})", "output", "aspectRatio", R"("16:9")"},
        {R"({"defaultOutputAspectRatio": {"x": 1.5, "y": "1"}})", "output", "aspectRatio", R"("1.5:1")"},
        {R"({"defaultOutputAspectRatio": {"x": 16}})", "output", "aspectRatio", R"("auto")"},
        {R"({"defaultOutputAspectRatio": {"x": true, "y": 1}})", "output", "aspectRatio", R"("auto")"},
        {R"({"defaultOutputAspectRatio": null})", "output", "aspectRatio", R"("auto")"},
        {R"({"insetPadding": {"top": 4, "left": 10}})", "styles", "screenInset.size", "10"},
        {R"({"insetPadding": {}})", "styles", "screenInset.size", "0"},
        {R"({"insetPadding": {"top": "4"}})", "styles", "screenInset.size", "-"},
        {R"({"insetColor": "#aabbccdd"})", "styles", "screenInset.color", R"("#aabbcc")"},
        {R"({"insetColor": 5})", "styles", "screenInset.color", "-"},
        {R"({"hideNotMovingCursorAfterMs": null})", "cursor", "hideNotMovingAfterMs", "null"},
        {R"({"hideCursor": "yes"})", "cursor", "hide", R"("yes")"},
        {R"({"cameraRoundness": 0.1})", "styles", "cameraBorderRadiusRatio01", "0.1"},
        {R"({"enableDeviceMockup": true, "deviceFrameKey": "ipad"})", "device", "frameKey", R"("ipad")"},
        {R"({"cameraScaleDuringZoom": 0.9})", "defaultLayout", "cameraOverlay.overlayZoomedCameraScale", "0.9"},
        {R"({"cameraSize": 0.2})", "defaultLayout", "cameraOverlay.overlayCameraSizeRatio01", "0.2"},
        {R"({"cameraSize": 0.2, "defaultLayout": {"type": "both"}})", "defaultLayout",
         "cameraOverlay.overlayCameraSizeRatio01", "0.2"},
        {R"({"cameraSize": 0.2, "defaultLayout": {"cameraSize": 0.5}, "defaultCameraMode": {"cameraSize": 0.6}})",
         "defaultLayout", "cameraOverlay.overlayCameraSizeRatio01", "0.5"},
        {R"({"defaultLayout": 3, "defaultCameraMode": {"cameraSize": 0.6}})", "defaultLayout",
         "cameraOverlay.overlayCameraSizeRatio01", "0.6"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(readMember(row.legacy, row.section, row.key), row.expected) << row.legacy;
    }
}

TEST(LegacyConfig, SpringsGainTheirMissingMembers) {
    struct Row {
        const char* legacy;
        const char* mouse;  // "-" when absent
        const char* screen;
    };
    const Row rows[] = {
        {R"({"mouseMovementSpring": {"stiffness": 170, "damping": 20, "mass": 1}})",
         R"({"clamp":false,"damping":20,"mass":1,"precision":0.002,"stiffness":170})", "-"},
        {R"({"screenMovementSpring": {"stiffness": 1, "damping": 2, "mass": 3, "clamp": true, "precision": 0.5}})", "-",
         R"({"clamp":true,"damping":2,"mass":3,"precision":0.5,"stiffness":1})"},
        {R"({"disableMouseMovementSpring": true, "mouseMovementSpring": {"stiffness": 170}})", "null", "-"},
        {R"({"disableMouseMovementSpring": "true", "mouseMovementSpring": {"clamp": true}})",
         R"({"clamp":true,"precision":0.002})", "-"},
        {R"({"mouseMovementSpring": 5, "screenMovementSpring": null})", "-", "-"},
    };
    for (const auto& row : rows) {
        const JSONTree animations = *LegacyFormat::configFromLegacy(json(row.legacy)).find("animations");
        const JSONTree* mouse = animations.find("mouseMovementSpring");
        const JSONTree* screen = animations.find("screenMovementSpring");
        EXPECT_EQ(mouse ? text(*mouse) : "-", row.mouse) << row.legacy;
        EXPECT_EQ(screen ? text(*screen) : "-", row.screen) << row.legacy;
    }
    EXPECT_EQ(text(LegacyFormat::springJSON(SpringConfig{170, 20, 1, false, 0.002})),
              R"({"clamp":false,"damping":20,"mass":1,"precision":0.002,"stiffness":170})");
}

TEST(LegacyConfig, LookupTablesBothWays) {
    struct Aspect {
        const char* name;
        double ratio;
    };
    for (const Aspect a : {Aspect{"original", 1}, Aspect{"square", 1}, Aspect{"horizontal", 16.0 / 9.0},
                           Aspect{"vertical", 0.5625}, Aspect{"wide", 1}}) {
        const JSONTree legacy = json(std::string(R"({"cameraAspectRatio": ")") + a.name + "\"}");
        const ProjectConfig config = readLegacy(legacy);
        EXPECT_EQ(config.camera.aspectRatio, a.ratio) << a.name;
        EXPECT_EQ(config.defaultLayout.cameraOverlay.overlayCameraAspectRatio, a.ratio) << a.name;
    }
    EXPECT_EQ(readLegacy(json(R"({"cameraAspectRatio": 2})")).camera.aspectRatio, 1);

    struct Named {
        double ratio;
        const char* name;
    };
    ProjectConfig loaded = ProjectConfig::defaults();
    loaded.camera.aspectRatio = 3;
    for (const Named n : {Named{0.5625, "vertical"}, Named{0.56, "vertical"}, Named{1, "square"}, Named{1.5, "square"},
                          Named{1.78, "horizontal"}}) {
        ProjectConfig config = loaded;
        config.camera.aspectRatio = n.ratio;
        EXPECT_EQ(*LegacyFormat::legacyExtras(config, loaded).find("cameraAspectRatio"), JSONTree(n.name)) << n.ratio;
    }

    struct Position {
        const char* legacy;
        Point01 position;
    };
    const Position positions[] = {
        {R"({"cameraPosition": "bottom-left"})", {0, 1}},
        {R"({"cameraPosition": "top-left"})", {1, 1}},
        {R"({"cameraPosition": "bottom-left", "cameraPositionPoint": {"x": 1, "y": 0}})", {1, 0}},
        {R"({"cameraPositionPoint": {"x": 0.5, "y": 0.5}})", {1, 1}},
        {R"({"cameraPositionPoint": {"x": 0.2, "y": 0.9}})", {0, 1}},
        {R"({"cameraPositionPoint": {"x": 0.25, "y": 0}})", {0, 0}},
        {R"({"cameraPositionPoint": {"x": 0.1, "y": 0.45}})", {0, 0.5}},
        {R"({"cameraPositionPoint": {"x": 3, "y": -2}})", {1, 0}},
        {R"({"cameraPositionPoint": {"x": "0", "y": 0}, "cameraPosition": "bottom-left"})", {0, 1}},
        {R"({"defaultLayout": {"cameraPositionPoint": {"x": 0.5, "y": 0}}, "cameraPositionPoint": {"x": 0, "y": 0}})",
         {0.5, 0}},
    };
    for (const auto& p : positions) {
        EXPECT_EQ(readLegacy(json(p.legacy)).defaultLayout.cameraOverlay.overlayCameraPosition01, p.position)
            << p.legacy;
    }

    struct LayoutType {
        const char* legacy;
        const char* own;
        const char* writtenBack;
    };
    for (const LayoutType t :
         {LayoutType{"both", "camera-overlay", "both"}, LayoutType{"only-screen", "screen-only", "only-screen"},
          LayoutType{"only-camera", "fullscreen-camera", "only-camera"},
          LayoutType{"split", "camera-overlay", "both"}}) {
        const JSONTree layout = LegacyFormat::layoutFromLegacy(json(std::string(R"({"type": ")") + t.legacy + "\"}"));
        EXPECT_EQ(*layout.find("type"), JSONTree(t.own)) << t.legacy;
        ProjectScene scene;
        scene.layouts = {JSONTree::decode<SceneLayout>(layout)};
        scene.layouts[0].sourceEndMs = 1;
        const JSONTree written = LegacyFormat::legacyScene(scene, JSONTree::object());
        EXPECT_EQ((*written.find("layouts")->arrayIf())[0].find("type")->string(), t.writtenBack) << t.legacy;
    }
    for (const char* own : {"split-screen", "cutout-camera", "made-up"}) {
        ProjectScene scene;
        scene.layouts = {SceneLayout("l", false, 0, 1, own, std::nullopt)};
        const JSONTree written = LegacyFormat::legacyScene(scene, JSONTree::object());
        EXPECT_EQ((*written.find("layouts")->arrayIf())[0].find("type")->string(), "both") << own;
    }
}

TEST(LegacyConfig, EverySaveRewritesTheAlwaysKeysAndTheMouseSpring) {
    const JSONTree stored =
        json(R"({"cursorSize": 20, "mouseMovementSpring": {"stiffness": 170, "damping": 20, "mass": 1},
        "screenMovementSpring": {"stiffness": 100, "damping": 10, "mass": 1}, "backgroundPaddingRatio": 7,
        "insetColor": "#aabbccdd", "cameraPosition": "bottom-left", "legacyExtra": 1})");
    const ProjectConfig config = readLegacy(stored);
    const JSONTree saved = LegacyFormat::legacyConfigOver(config, config, stored);
    const char* filledSpring170 = R"({"clamp":false,"damping":20,"mass":1,"precision":0.002,"stiffness":170})";
    const struct {
        const char* key;
        const char* written;
    } rows[]{
        {"cursorSize", "1.25"},
        {"mouseMovementSpring", filledSpring170},
        {"screenMovementSpring", R"({"clamp":false,"damping":10,"mass":1,"precision":0.002,"stiffness":100})"},
        {"backgroundPaddingRatio", "7"},
        {"defaultOutputAspectRatio", "null"},
        {"insetColor", R"("#aabbccdd")"},
        {"cameraPosition", R"("bottom-left")"},
        {"legacyExtra", "1"},
    };
    for (const auto& row : rows) {
        ASSERT_NE(saved.find(row.key), nullptr) << row.key;
        EXPECT_EQ(text(*saved.find(row.key)), row.written) << row.key;
    }
    for (const char* key : {"recordingCrop",
                            "hideCursor",
                            "cursorSize",
                            "cursorSet",
                            "cursorRotateOnXMovementRatio",
                            "cursorBaseRotation",
                            "alwaysUseDefaultCursor",
                            "hideNotMovingCursorAfterMs",
                            "removeCurshorShakeTreshold",
                            "optimizeOriginalCursorTypes",
                            "stopCursorMovementInLastPartMs",
                            "loopCursorPositionBeforeEndMs",
                            "audioVolume",
                            "muteMicrophone",
                            "muteSystemAudio",
                            "screenMovementSpring",
                            "motionBlurAmount",
                            "backgroundPaddingRatio",
                            "defaultOutputAspectRatio",
                            "alwaysKeepZoomedIn",
                            "windowBorderRadius",
                            "insetAlpha",
                            "shadowIntensity",
                            "shadowDistance",
                            "shadowAngle",
                            "shadowBlur",
                            "shadowIsDirectional",
                            "backgroundType",
                            "backgroundColor",
                            "backgroundGradient",
                            "backgroundSystemName",
                            "backgroundImage",
                            "backgroundBlur"}) {
        EXPECT_NE(saved.find(key), nullptr) << key;
    }
    // Of the extras, only the mouse spring when nothing else changed.
    for (const char* key : {"disableMouseMovementSpring", "clickEffect", "hideCamera", "cameraAspectRatio",
                            "defaultLayout", "enableDeviceMockup", "showShortcuts", "tavrinNoneFill"}) {
        EXPECT_EQ(saved.find(key), nullptr) << key;
    }

    // No mouse spring: only "disableMouseMovementSpring" is written, the stored spring object stays as it was.
    const JSONTree disabled =
        json(R"({"disableMouseMovementSpring": true, "mouseMovementSpring": {"stiffness": 170}})");
    const ProjectConfig off = readLegacy(disabled);
    const JSONTree savedOff = LegacyFormat::legacyConfigOver(off, off, disabled);
    EXPECT_EQ(*savedOff.find("disableMouseMovementSpring"), JSONTree(true));
    EXPECT_EQ(text(*savedOff.find("mouseMovementSpring")), R"({"stiffness":170})");
    // A spring added where the loaded configuration had none also clears the disabling flag.
    ProjectConfig on = off;
    on.animations.mouseMovementSpring = *readLegacy(stored).animations.mouseMovementSpring.value;
    const JSONTree savedOn = LegacyFormat::legacyConfigOver(on, off, disabled);
    EXPECT_EQ(*savedOn.find("disableMouseMovementSpring"), JSONTree(false));
    EXPECT_EQ(text(*savedOn.find("mouseMovementSpring")), filledSpring170);
}

TEST(LegacyConfig, WritesTheCursorSizeScaledOnlyWhereItReadsBack) {
    const JSONTree stored = json(kLegacyConfig);
    const struct {
        double size;
        JSONTree written;
    } cases[]{{16, JSONTree(1)}, {48, JSONTree(3)}, {192, JSONTree(12)}, {193, JSONTree(193)}, {500, JSONTree(500)}};
    for (const auto& c : cases) {
        ProjectConfig config = readLegacy(stored);
        config.cursor.size = c.size;
        const JSONTree saved = LegacyFormat::legacyConfigOver(config, config, stored);
        EXPECT_EQ(text(*saved.find("cursorSize")), text(c.written)) << c.size;
        EXPECT_EQ(readLegacy(saved).cursor.size, c.size) << c.size;
    }
}

TEST(LegacyConfig, WritesTheAlwaysKeysAndTheChangedExtras) {
    ProjectConfig config = ProjectConfig::defaults();
    const ProjectConfig loaded = config;
    JSONTree always = LegacyFormat::legacyConfig(config);
    EXPECT_EQ(*always.find("cursorSize"), JSONTree(3));
    EXPECT_EQ(*always.find("backgroundPaddingRatio"), JSONTree(10));
    EXPECT_TRUE(always.find("defaultOutputAspectRatio")->isNull());
    EXPECT_EQ(always.find("tavrinNoneFill"), nullptr);
    EXPECT_EQ(always.find("insetColor"), nullptr);
    EXPECT_EQ(text(*always.find("cursorSet")), R"({"id":"macos-tahoe","variants":{}})");

    struct Ratio {
        const char* text;
        const char* written;
    };
    for (const Ratio r : {Ratio{"16:9", R"({"x":16,"y":9})"}, Ratio{"1.5", R"({"x":1.5,"y":1})"},
                          Ratio{"16:x:9", R"({"x":16,"y":9})"}, Ratio{"auto", "null"}, Ratio{"4:3:2", "null"}}) {
        config.output.aspectRatio = r.text;
        EXPECT_EQ(text(*LegacyFormat::legacyConfig(config).find("defaultOutputAspectRatio")), r.written) << r.text;
    }
    config = loaded;
    config.cursor.set = CursorSet("touch");
    config.styles.background.noneFill = NoneFillConfig::defaults();
    config.styles.background.gradient.start.x = std::nan("");
    always = LegacyFormat::legacyConfig(config);
    EXPECT_EQ(text(*always.find("cursorSet")), R"({"id":"touch","variants":{}})");
    EXPECT_EQ(text(*always.find("tavrinNoneFill")), R"({"blurRecording":false,"color":"#000000"})");
    EXPECT_EQ(*always.find("backgroundGradient"), JSONTree::object());

    // Nothing changed: only the mouse spring.
    config = loaded;
    EXPECT_EQ(text(LegacyFormat::legacyExtras(config, loaded)),
              R"({"mouseMovementSpring":{"clamp":true,"damping":12,"mass":1.5,"precision":0.002,"stiffness":125}})");
    config.animations.mouseMovementSpring = std::nullopt;
    EXPECT_EQ(text(LegacyFormat::legacyExtras(config, loaded)), R"({"disableMouseMovementSpring":true})");
    EXPECT_EQ(
        text(LegacyFormat::legacyExtras(loaded, config)),
        R"({"disableMouseMovementSpring":false,"mouseMovementSpring":{"clamp":true,"damping":12,"mass":1.5,"precision":0.002,"stiffness":125}})");

    config = loaded;
    config.cursor.clickEffect = ClickEffect{"ripple", 0.04};
    config.device.frameKey = std::string("ipad");
    config.captions.boxStyle = "outline";
    const JSONTree extras = LegacyFormat::legacyExtras(config, loaded);
    EXPECT_EQ(text(*extras.find("clickEffect")), R"({"pullSize01":0.04,"type":"ripple"})");
    EXPECT_EQ(*extras.find("deviceFrameKey"), JSONTree("ipad"));
    EXPECT_EQ(*extras.find("enableDeviceMockup"), JSONTree(true));
    EXPECT_EQ(*extras.find("showTranscript"), JSONTree(true));
    EXPECT_EQ(extras.find("hideCamera"), nullptr);
    EXPECT_TRUE(LegacyFormat::legacyExtras(loaded, config).find("clickEffect")->isNull());
}

// A Dedaruvivida scene as the examples describe it, with members only that schema has.
constexpr const char* kLegacyScene = R"({
    "id": "scene1", "type": "recording", "name": "Intro", "index": 0, "voiceOvers": [],
    "zoomRanges": [{"id": "z1", "zoom": 2, "type": "follow-click-groups", "manualTargetPoint": {"x": 0.5, "y": 0.5},
                    "isDisabled": false, "hasInstantAnimation": false, "startTime": 1000, "endTime": 2500,
                    "snapToEdgesRatio": 0.25, "glideDirection": null, "glideSpeed": 0.5, "isSystem": true}],
    "cameraModes": [{"id": "c1", "isDisabled": false, "startTime": 0, "endTime": 4000, "type": "only-camera",
                     "cameraPositionPoint": {"x": 0, "y": 1}, "transition": "fade"}],
    "masks": [{"id": "m1", "isDisabled": false, "startTime": 10, "endTime": 20, "type": "cover", "blur": 32,
               "highlightMaskOpacity": 0.5, "bounds": [{"x": 1, "y": 2, "width": 3, "height": 4},
                                                       {"x": 5, "y": 6, "width": 7, "height": 8}]}],
    "slices": [{"id": "s1", "timeScale": 1, "sourceStartMs": 0, "sourceEndMs": 9000, "volume": 1,
                "systemAudioVolume": 1, "externalDeviceAudioVolume": 1, "hideCursor": false,
                "disableSmoothMouseMovement": false, "fadeOut": true}]
})";

ProjectScene readScene(const JSONTree& legacy, std::int64_t index = 0) {
    return JSONTree::decode<ProjectScene>(LegacyFormat::sceneFromLegacy(legacy, index));
}

TEST(LegacyScene, ReadsAndSavesBackUnchanged) {
    const JSONTree stored = json(kLegacyScene);
    ProjectScene scene = readScene(stored);
    ASSERT_EQ(scene.zooms.size(), 1u);
    EXPECT_EQ(scene.zooms[0].sourceStartMs, 1000);
    ASSERT_EQ(scene.layouts.size(), 1u);
    EXPECT_EQ(scene.layouts[0].type, "fullscreen-camera");
    EXPECT_EQ(scene.layouts[0].cameraOverlay->overlayCameraPosition01, (Point01{0, 1}));
    ASSERT_EQ(scene.masks.size(), 1u);
    EXPECT_EQ(scene.masks[0].bounds.size(), 2u);
    EXPECT_EQ(scene.masks[0].sourceEndMs, 20);
    EXPECT_EQ(text(LegacyFormat::legacyScene(scene, stored)), text(stored));

    // Edits reach the stored objects; members only the other schema has stay.
    scene.zooms[0].zoom = 3;
    scene.masks.push_back(scene.masks[0]);
    scene.masks[1].id = "m2";
    scene.masks[1].type = SceneMask::Kind::highlight;
    scene.slices[0].volume = 0.5;
    scene.tavrinExportRange = ExportRange(100.0, std::nullopt);
    const JSONTree written = LegacyFormat::legacyScene(scene, stored);
    const JSONTree& zoom = (*written.find("zoomRanges")->arrayIf())[0];
    EXPECT_EQ(*zoom.find("zoom"), JSONTree(3));
    EXPECT_EQ(*zoom.find("isSystem"), JSONTree(true));
    const auto& masks = *written.find("masks")->arrayIf();
    ASSERT_EQ(masks.size(), 2u);
    EXPECT_EQ(*masks[0].find("type"), JSONTree("cover"));
    EXPECT_EQ(*masks[1].find("type"), JSONTree("highlight"));
    EXPECT_EQ(masks[1].find("bounds")->arrayIf()->size(), 2u);
    EXPECT_EQ(masks[1].find("sourceStartMs"), nullptr);
    EXPECT_EQ(*masks[1].find("startTime"), JSONTree(10));
    const JSONTree& slice = (*written.find("slices")->arrayIf())[0];
    EXPECT_EQ(*slice.find("volume"), JSONTree(0.5));
    EXPECT_EQ(*slice.find("fadeOut"), JSONTree(true));
    EXPECT_EQ(text(*written.find("tavrinExportRange")), R"({"startSourceMs":100})");
    EXPECT_EQ(written.find("layouts"), nullptr);
    EXPECT_EQ(*written.find("cameraModes"), *stored.find("cameraModes"));
    EXPECT_EQ(readScene(written), scene);

    // A changed layout writes "layouts" and leaves "cameraModes" as stored.
    scene.layouts[0].sourceEndMs = 5000;
    scene.tavrinExportRange.reset();
    const JSONTree relaid = LegacyFormat::legacyScene(scene, written);
    const JSONTree& layout = (*relaid.find("layouts")->arrayIf())[0];
    EXPECT_EQ(text(layout), R"({"cameraPositionPoint":{"x":0,"y":1},"endTime":5000,"id":"c1","isDisabled":false,)"
                            R"("startTime":0,"transition":"fade","type":"only-camera"})");
    EXPECT_EQ(*relaid.find("cameraModes"), *stored.find("cameraModes"));
    EXPECT_EQ(relaid.find("tavrinExportRange"), nullptr);
    EXPECT_EQ(readScene(relaid).layouts, scene.layouts);
}

TEST(LegacyScene, ReadingFillsTheOwnMembers) {
    const ProjectScene bare = readScene(json(R"({"id": "b", "zoomRanges": [{"id": "z", "zoom": 2, "type": "manual",
        "manualTargetPoint": {"x": 0, "y": 0}, "isDisabled": false, "hasInstantAnimation": true,
        "startTime": 1000, "endTime": 2500}], "slices": []})"),
                                        4);
    EXPECT_EQ(bare.name, "Default");
    EXPECT_EQ(bare.type, "recording");
    EXPECT_EQ(bare.index, 4);
    EXPECT_EQ(bare.zooms[0].sourceEndMs, 2500);

    const JSONTree noStart = LegacyFormat::maskFromLegacy(json(R"({"sourceStartMs": 5, "endTime": 9})"));
    EXPECT_EQ(noStart.find("sourceStartMs"), nullptr);
    EXPECT_EQ(*noStart.find("sourceEndMs"), JSONTree(9));

    const JSONTree hidden = LegacyFormat::sceneFromLegacy(
        json(R"({"layouts": [], "cameraModes": [{"type": "both"}], "zoomRanges": {"id": 1}, "masks": [1]})"), 0);
    EXPECT_EQ(*hidden.find("layouts"), JSONTree::array());
    EXPECT_EQ(*hidden.find("zooms"), JSONTree::array());
    EXPECT_EQ(*hidden.find("masks"), JSONTree::array());

    const JSONTree mode =
        LegacyFormat::layoutFromLegacy(json(R"({"type": "only-camera", "startTime": 0, "endTime": 4000})"));
    EXPECT_EQ(mode.find("id")->string()->size(), 10u);
    EXPECT_EQ(text(*mode.find("cameraOverlay")), R"({"overlayCameraPosition01":{"x":1,"y":1}})");
    const JSONTree snapped = LegacyFormat::layoutFromLegacy(json(R"({"cameraPositionPoint": {"x": 0.1, "y": 0.45}})"));
    EXPECT_EQ(text(*snapped.find("cameraOverlay")), R"({"overlayCameraPosition01":{"x":0,"y":0.5}})");
    EXPECT_EQ(*snapped.find("sourceStartMs"), JSONTree(0));
    EXPECT_EQ(*snapped.find("isDisabled"), JSONTree(false));
}

TEST(LegacyScene, NewItemsAndModesWithoutIdentifiers) {
    const JSONTree stored = json(
        R"({"id": "s", "name": "S", "slices": [], "cameraModes": [{"type": "both", "startTime": 0, "endTime": 10}]})");
    ProjectScene scene = readScene(stored);
    ZoomRange zoom;
    zoom.id = "new";
    zoom.type = "manual";
    zoom.sourceEndMs = 500;
    scene.zooms.push_back(zoom);
    const JSONTree written = LegacyFormat::legacyScene(scene, stored);
    EXPECT_EQ(text((*written.find("zoomRanges")->arrayIf())[0]),
              R"({"endTime":500,"glideDirection":null,"glideSpeed":0.5,"hasInstantAnimation":false,"id":"new",)"
              R"("isDisabled":false,"isSystem":false,"manualTargetPoint":{"x":0,"y":0},"snapToEdgesRatio":0.25,)"
              R"("startTime":0,"type":"manual","zoom":1})");
    // Modes stored without ids read with fresh ones each time, so they are written with the ids the scene holds.
    const auto& layouts = *written.find("layouts")->arrayIf();
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_EQ(*layouts[0].find("id"), JSONTree(scene.layouts[0].id));
    // Members only reading fills in are never written.
    EXPECT_EQ(written.find("index"), nullptr);
    EXPECT_EQ(written.find("type"), nullptr);
    EXPECT_EQ(LegacyFormat::legacyScene(scene, JSONTree::object()).find("id"), nullptr);
}

}  // namespace
}  // namespace tavrin
