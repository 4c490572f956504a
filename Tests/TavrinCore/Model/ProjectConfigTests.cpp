#include <gtest/gtest.h>

#include <cmath>

#include "ModelTestSupport.h"
#include "TavrinCore/Foundation/NumberText.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Model/FrameLayout.h"
#include "TavrinCore/Model/ProjectConfig.h"

namespace tavrin {
namespace {

using testing::text;

ProjectConfig decodeStored(const char* json) {
    return ProjectConfig::decodeStored(JSONTree::parse(json));
}

// The built-in defaults as every new project stores them, keys sorted.
constexpr const char* kDefaultsGolden =
    R"({"animations":{"motionBlurAmount":1,)"
    R"("mouseMovementSpring":{"clamp":true,"damping":12,"mass":1.5,"precision":0.002,"stiffness":125},)"
    R"("screenMovementSpring":{"clamp":true,"damping":12,"mass":1.5,"precision":0.002,"stiffness":125}},)"
    R"("audio":{"backgroundAudioFileName":null,"backgroundAudioVolume":0.05,"clickSoundEffect":null,)"
    R"("clickSoundEffectVolume":0.25,"microphoneAudioPreset":"voice","muteBackgroundAudio":false,)"
    R"("muteExternalDeviceAudio":false,"muteMicrophone":false,"muteSystemAudio":false,"volume":1},)"
    R"("camera":{"aspectRatio":1,"background":{"blurAmount01":0,"edgeFalloff01":0.2},"enableFaceTracking":false,)"
    R"("grain":0,"hide":false,"hideDuringSilenceMs":null,"lut":null,"lutIntensity":1,"mirror":false,"sharpen01":0},)"
    R"("captions":{"backgroundColor":"#000000","boxStyle":"solid","color":"#ffffff","enableShortcuts":false,)"
    R"("enableTranscript":true,"font":"sans-serif","fontDesign":"default","lineGrowth":"left-anchored",)"
    R"("position01":{"x":0.5,"y":1},"shortcutsSizeRatio":0.1,"showShortcutsWithSingleLetters":false,)"
    R"("showSoundLabels":false,"sizeRatio":0.05,"wordEntrance":"appear","wordsReveal":"line-by-line"},)"
    R"("crop":{"rect01":{"height":1,"width":1,"x":0,"y":0}},)"
    R"("cursor":{"alwaysUseDefault":false,"baseRotation":0,"clickEffect":null,"followRecordedPositionOnHover":true,)"
    R"("hide":false,"hideNotMovingAfterMs":null,"loopPositionBeforeEndMs":null,"optimizeOriginalTypes":true,)"
    R"("removeShakeTreshold":500,"rotateOnXMovementRatio":0.5,"rotationMode":"velocity",)"
    R"("set":{"id":"macos-tahoe","variants":{}},"size":48,"stopMovementInLastPartMs":0,)"
    R"("useDefaultIfAppHasLowResolution":true},)"
    R"("defaultLayout":{"cameraOverlay":{"overlayCameraAspectRatio":1,"overlayCameraPaddingRatio01":0.5,)"
    R"("overlayCameraPosition01":{"x":1,"y":1},"overlayCameraSizeRatio01":0.25,"overlayZoomedCameraScale":0.8},)"
    R"("cutoutCamera":{"cutoutCameraAspectRatio":null,"cutoutCameraPositionX01":1,"cutoutCameraSizeRatio01":0.5,)"
    R"("cutoutCameraZoomedScale":0.8},)"
    R"("splitScreen":{"enablePadding":false,"splitDirection":"auto","splitFlip":false,"splitScreenRatio01":null},)"
    R"("type":"camera-overlay"},)"
    R"("device":{"enableMockup":true,"frameKey":null},)"
    R"("output":{"aspectRatio":"auto","avoidEmptyZoomArea":false,"paddingRatio01":0.1},)"
    R"("processing":{"improveRecordingQuality01":0.5},)"
    R"("styles":{"background":{"blur":0,"color":"#4776e6","gradient":{"end":{"x":1,"y":1},"start":{"x":0,"y":0},)"
    R"("stops":[{"at":0,"color":"#4776e6"},{"at":1,"color":"#8e54e9"}]},"image":null,)"
    R"("systemName":"macOS/san-francisco-dark.jpg","type":"system","unsplash":null},)"
    R"("cameraBorderRadiusRatio01":0.15,"screenBorderRadius":16,)"
    R"("screenInset":{"alpha":0.5,"color":"#000000","origin01":{"x":0,"y":0},"size":0},)"
    R"("shadow":{"angle":45,"blur":20,"distance":25,"intensity":0.3,"isDirectional":true}},)"
    R"("zooms":{"startAnimationEarly":false}})";

TEST(ProjectConfig, DefaultsDecodeAndWriteBackToTheSameText) {
    const JSONTree& defaults = ProjectConfig::defaultsJSON();
    EXPECT_EQ(text(defaults), kDefaultsGolden);
    const ProjectConfig decoded = ProjectConfig::defaults();
    EXPECT_EQ(text(decoded.encodeOver(&defaults)), kDefaultsGolden);
    EXPECT_EQ(JSONTree::data(decoded.encodeOver(&defaults), true), JSONTree::data(defaults, true));
    // The record alone writes exactly the modelled keys, and reads back to itself.
    EXPECT_EQ(JSONTree::decode<ProjectConfig>(JSONTree::encode(decoded)), decoded);
    // Values built in code start at the built-in defaults (face tracking is left unset there).
    ProjectConfig built;
    built.camera.setFaceTracking(false);
    EXPECT_EQ(built, decoded);
}

TEST(ProjectConfig, DefaultsHoldTheirNullsAndAreIndependentValues) {
    ProjectConfig first = ProjectConfig::defaults();
    EXPECT_FALSE(first.cursor.clickEffect.hasValue());
    EXPECT_FALSE(first.cursor.hideNotMovingAfterMs.hasValue());
    EXPECT_FALSE(first.cursor.loopPositionBeforeEndMs.hasValue());
    EXPECT_FALSE(first.device.frameKey.hasValue());
    ASSERT_TRUE(first.cursor.set.variants.has_value());
    EXPECT_TRUE(first.cursor.set.variants->empty());
    EXPECT_TRUE(first.animations.mouseMovementSpring.hasValue());
    first.cursor.size = 10;
    EXPECT_EQ(ProjectConfig::defaults().cursor.size, 48);
    EXPECT_EQ(decodeStored("{}"), ProjectConfig::defaults());
}

TEST(ProjectConfig, StoredValuesMergeOverTheDefaults) {
    const ProjectConfig sized = decodeStored(R"({"cursor": {"size": 64}})");
    EXPECT_EQ(sized.cursor.size, 64);
    ProjectConfig expected = ProjectConfig::defaults();
    expected.cursor.size = 64;
    EXPECT_EQ(sized, expected);

    const ProjectConfig spring = decodeStored(R"({"animations": {"screenMovementSpring": {"stiffness": 300}}})");
    EXPECT_EQ(spring.animations.screenMovementSpring, (SpringConfig{300, 12, 1.5, true, 0.002}));

    const ProjectConfig noSpring = decodeStored(R"({"animations": {"mouseMovementSpring": null}})");
    EXPECT_FALSE(noSpring.animations.mouseMovementSpring.hasValue());
    const JSONTree written = noSpring.encodeOver(nullptr);
    EXPECT_TRUE(written.find("animations")->find("mouseMovementSpring")->isNull());

    const ProjectConfig oneStop =
        decodeStored(R"({"styles": {"background": {"gradient": {"stops": [{"color": "#ff0000", "at": 0.5}]}}}})");
    EXPECT_EQ(oneStop.styles.background.gradient.stops, (std::vector<GradientStop>{{"#ff0000", 0.5}}));

    const ProjectConfig touch = decodeStored(R"({"cursor": {"set": {"id": "touch"}}})");
    EXPECT_EQ(touch.cursor.set.id, "touch");
    EXPECT_EQ(touch.cursor.set.variants, (std::map<std::string, std::string>{}));
    const ProjectConfig noVariants = decodeStored(R"({"cursor": {"set": {"id": "custom-2", "variants": null}}})");
    EXPECT_FALSE(noVariants.cursor.set.variants.has_value());
    EXPECT_EQ(text(JSONTree::encode(noVariants.cursor.set)), R"({"id":"custom-2"})");

    const ProjectConfig misspelt = decodeStored(R"({"cursor": {"removeShakeThreshold": 10}})");
    EXPECT_EQ(misspelt.cursor.removeShakeTreshold, 500);
}

TEST(ProjectConfig, UnknownMembersAtEveryLevelSurviveAnEdit) {
    // A full stored configuration with members no record holds, at the top, in every section, nested, and inside
    // list items.
    JSONTree stored = JSONTree::merge(ProjectConfig::defaultsJSON(), JSONTree::parse(R"({
        "extra": {"a": [1, 2]},
        "processing": {"autoMask": true},
        "cursor": {"removeShakeThreshold": 10, "set": {"source": "user"},
                   "clickEffect": {"type": "ripple", "pullSize01": 0.04, "color": "#ff0000"}},
        "animations": {"mouseMovementSpring": {"velocity": 3}, "note": "x"},
        "crop": {"rect01": {"unit": "px"}},
        "camera": {"lut": "warm.cube"},
        "defaultLayout": {"cameraOverlay": {"overlayCameraPosition01": {"z": 1}}, "splitScreen": {"gap": 4}},
        "device": {"model": "phone"},
        "captions": {"letterSpacing": 2, "position01": {"w": 1}},
        "output": {"fps": 60},
        "zooms": {"maxZoom": 4},
        "audio": {"backgroundAudioVolume": 0.3},
        "styles": {"glass": false, "shadow": {"spread": 1}, "screenInset": {"origin01": {"x": 0.5}},
                   "background": {"unsplash": {"id": "abc"}, "mesh": {"speed": 1, "intensity": 0.5, "seed": 7},
                                  "gradient": {"angle": 90, "stops": [{"color": "#000000", "at": 0, "alpha": 1},
                                                                      {"color": "#ffffff", "at": 1}]}}}
    })"));
    ProjectConfig config = ProjectConfig::decodeStored(stored);
    EXPECT_EQ(config.cursor.clickEffect.value, (ClickEffect{"ripple", 0.04}));
    config.cursor.size = 72;

    JSONTree expected = stored;
    expected["cursor"]["size"] = 72;
    EXPECT_EQ(text(config.encodeOver(&stored)), text(expected));

    // A change inside a list item keeps the item's other members too.
    config.styles.background.gradient.stops[0].color = "#123456";
    expected["styles"]["background"]["gradient"]["stops"].arrayIf()->at(0)["color"] = "#123456";
    EXPECT_EQ(text(config.encodeOver(&stored)), text(expected));
}

TEST(ProjectConfig, UnknownEnumeratedTextsAreWrittenBackAsRead) {
    const ProjectConfig config = decodeStored(R"({
        "cursor": {"rotationMode": "none", "set": {"id": "custom-7"}, "clickEffect": {"type": "sparkle"}},
        "captions": {"font": "comic", "wordsReveal": "Word-By-Word", "lineGrowth": "", "wordEntrance": "zoom",
                     "boxStyle": "glass", "fontDesign": "Rounded", "color": "#ABC"},
        "defaultLayout": {"type": "picture-in-picture", "splitScreen": {"splitDirection": "Horizontal"}},
        "styles": {"background": {"type": "None"}}
    })");
    EXPECT_FALSE(config.styles.background.isNone());
    const JSONTree written = config.encodeOver(nullptr);
    auto at = [&](std::initializer_list<const char*> path) {
        const JSONTree* node = &written;
        for (const char* key : path) {
            node = node->find(key);
        }
        return node->string().value_or("<missing>");
    };
    EXPECT_EQ(at({"cursor", "rotationMode"}), "none");
    EXPECT_EQ(at({"cursor", "set", "id"}), "custom-7");
    EXPECT_EQ(at({"cursor", "clickEffect", "type"}), "sparkle");
    EXPECT_EQ(at({"captions", "font"}), "comic");
    EXPECT_EQ(at({"captions", "wordsReveal"}), "Word-By-Word");
    EXPECT_EQ(at({"captions", "lineGrowth"}), "");
    EXPECT_EQ(at({"captions", "wordEntrance"}), "zoom");
    EXPECT_EQ(at({"captions", "boxStyle"}), "glass");
    EXPECT_EQ(at({"captions", "fontDesign"}), "Rounded");
    EXPECT_EQ(at({"captions", "color"}), "#ABC");
    EXPECT_EQ(at({"defaultLayout", "type"}), "picture-in-picture");
    EXPECT_EQ(at({"defaultLayout", "splitScreen", "splitDirection"}), "Horizontal");
    EXPECT_EQ(at({"styles", "background", "type"}), "None");
}

TEST(ProjectConfig, MalformedStoredValuesFailWithTheirPath) {
    struct Case {
        const char* stored;
        DecodingError::Kind kind;
        const char* path;
    };
    const Case cases[] = {
        {R"({"cursor": null})", DecodingError::Kind::valueNotFound, "cursor"},
        {R"({"cursor": 5})", DecodingError::Kind::typeMismatch, "cursor"},
        {R"({"cursor": {"hide": null}})", DecodingError::Kind::valueNotFound, "cursor.hide"},
        {R"({"cursor": {"hide": 1}})", DecodingError::Kind::typeMismatch, "cursor.hide"},
        {R"({"cursor": {"hideNotMovingAfterMs": "soon"}})", DecodingError::Kind::typeMismatch,
         "cursor.hideNotMovingAfterMs"},
        {R"({"cursor": {"clickEffect": {"pullSize01": 0.04}}})", DecodingError::Kind::keyNotFound,
         "cursor.clickEffect.type"},
        {R"({"cursor": {"set": {"variants": {"pointer": 1}}}})", DecodingError::Kind::typeMismatch,
         "cursor.set.variants.pointer"},
        {R"({"animations": {"screenMovementSpring": null}})", DecodingError::Kind::valueNotFound,
         "animations.screenMovementSpring"},
        {R"({"animations": {"mouseMovementSpring": {"clamp": "yes"}}})", DecodingError::Kind::typeMismatch,
         "animations.mouseMovementSpring.clamp"},
        {R"({"output": {"aspectRatio": true}})", DecodingError::Kind::typeMismatch, "output.aspectRatio"},
        {R"({"output": {"aspectRatio": null}})", DecodingError::Kind::valueNotFound, "output.aspectRatio"},
        {R"({"crop": {"rect01": null}})", DecodingError::Kind::valueNotFound, "crop.rect01"},
        {R"({"captions": {"position01": {"x": "left"}}})", DecodingError::Kind::typeMismatch, "captions.position01.x"},
        {R"({"camera": {"enableFaceTracking": "yes"}})", DecodingError::Kind::typeMismatch,
         "camera.enableFaceTracking"},
        {R"({"device": {"frameKey": 5}})", DecodingError::Kind::typeMismatch, "device.frameKey"},
        {R"({"defaultLayout": {"splitScreen": {"splitScreenRatio01": "half"}}})", DecodingError::Kind::typeMismatch,
         "defaultLayout.splitScreen.splitScreenRatio01"},
        {R"({"styles": {"shadow": {"isDirectional": 1}}})", DecodingError::Kind::typeMismatch,
         "styles.shadow.isDirectional"},
        {R"({"styles": {"background": {"mesh": {"speed": 1}}}})", DecodingError::Kind::keyNotFound,
         "styles.background.mesh.intensity"},
        {R"({"styles": {"background": {"gradient": {"stops": [{"color": "#ffffff"}]}}}})",
         DecodingError::Kind::keyNotFound, "styles.background.gradient.stops[0].at"},
    };
    for (const auto& c : cases) {
        try {
            decodeStored(c.stored);
            FAIL() << c.stored;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.stored;
            EXPECT_EQ(error.path(), c.path) << c.stored;
        }
    }
    // Without the defaults underneath, keys the defaults always hold are required.
    EXPECT_THROW(JSONTree::decode<ProjectConfig>(JSONTree::object()), DecodingError);
    JSONTree noImage = JSONTree::encode(BackgroundConfig{});
    noImage.erase("image");
    EXPECT_THROW(JSONTree::decode<BackgroundConfig>(noImage), DecodingError);
    JSONTree noRatio = JSONTree::encode(SplitScreenLayout{});
    noRatio.erase("splitScreenRatio01");
    EXPECT_THROW(JSONTree::decode<SplitScreenLayout>(noRatio), DecodingError);
    // A number that is not finite can't be written.
    ProjectConfig broken = ProjectConfig::defaults();
    broken.styles.shadow.blur = std::nan("");
    EXPECT_THROW(broken.encodeOver(nullptr), EncodingError);
}

TEST(ProjectConfig, OptionalAndNullableMembersKeepTheirForm) {
    const ProjectConfig config =
        decodeStored(R"({"cursor": {"hideNotMovingAfterMs": 1500, "clickEffect": {"type": "ripple"}},
                                                  "device": {"frameKey": "iphone-16"}})");
    EXPECT_EQ(config.cursor.hideNotMovingAfterMs.value, 1500);
    EXPECT_EQ(config.cursor.clickEffect.value, (ClickEffect{"ripple", std::nullopt}));
    EXPECT_EQ(config.device.frameKey.value, "iphone-16");
    const JSONTree cursor = JSONTree::encode(ProjectConfig::defaults().cursor);
    for (const char* key : {"hideNotMovingAfterMs", "loopPositionBeforeEndMs", "clickEffect"}) {
        ASSERT_NE(cursor.find(key), nullptr) << key;
        EXPECT_TRUE(cursor.find(key)->isNull()) << key;
    }
    EXPECT_EQ(text(JSONTree::encode(ClickEffect{"ripple", std::nullopt})), R"({"type":"ripple"})");

    CameraConfig camera =
        JSONTree::decode<CameraConfig>(JSONTree::parse(R"({"aspectRatio": 1, "hide": false, "mirror": true})"));
    EXPECT_FALSE(camera.enableFaceTracking.has_value());
    EXPECT_FALSE(camera.faceTracking());
    EXPECT_EQ(JSONTree::encode(camera).find("enableFaceTracking"), nullptr);
    camera.setFaceTracking(false);
    EXPECT_EQ(*JSONTree::encode(camera).find("enableFaceTracking"), JSONTree(false));

    BackgroundConfig background;
    EXPECT_EQ(JSONTree::encode(background).find("mesh"), nullptr);
    EXPECT_TRUE(JSONTree::encode(background).find("image")->isNull());
    JSONTree withNullMesh = JSONTree::encode(background);
    withNullMesh["mesh"] = JSONTree();
    EXPECT_FALSE(JSONTree::decode<BackgroundConfig>(withNullMesh).mesh.has_value());
    EXPECT_EQ(MeshConfig::defaults(), (MeshConfig{0.3, 0.75}));
    EXPECT_EQ(NoneFillConfig::defaults(), (NoneFillConfig{"#000000", false}));
    background.gradient.stops = {{"#ffffff", 1}, {"#000000", 0}};
    EXPECT_EQ(JSONTree::decode<BackgroundConfig>(JSONTree::encode(background)).gradient.stops,
              background.gradient.stops);
}

TEST(ProjectConfig, AspectRatioIsTextHeldAsAJSONNumberWhenItIsOne) {
    struct Case {
        JSONTree stored;
        const char* held;
        const char* written;
    };
    const Case cases[] = {
        {JSONTree(1.5), "1.5", "1.5"},
        {JSONTree(1), "1.0", "1"},
        {JSONTree(16.0 / 9.0), "1.7777777777777777", "1.7777777777777777"},
        {JSONTree(1e16), "1e+16", "10000000000000000"},
        {JSONTree(0.00001), "1e-05", "0.00001"},
        {JSONTree(0.0001), "0.0001", "0.0001"},
        {JSONTree(-2), "-2.0", "-2"},
        {JSONTree("16:9"), "16:9", R"("16:9")"},
        {JSONTree("auto"), "auto", R"("auto")"},
        {JSONTree(" 2"), " 2", R"(" 2")"},
        {JSONTree("2"), "2", "2"},
        {JSONTree("nan"), "nan", R"("nan")"},
        {JSONTree("1e999"), "1e999", R"("1e999")"},
    };
    for (const auto& c : cases) {
        JSONTree stored = JSONTree::parse(R"({"paddingRatio01": 0.1, "avoidEmptyZoomArea": false})");
        stored["aspectRatio"] = c.stored;
        const OutputConfig output = JSONTree::decode<OutputConfig>(stored);
        EXPECT_EQ(output.aspectRatio, c.held);
        EXPECT_EQ(text(*JSONTree::encode(output).find("aspectRatio")), c.written) << c.held;
    }
    EXPECT_EQ(decodeStored(R"({"output": {"paddingRatio01": 0}})").output.aspectRatio, "auto");
}

TEST(ProjectConfig, RenderedDropsTheFrameOnlyForANoneBackground) {
    ProjectConfig config = ProjectConfig::defaults();
    config.styles.background.type = "none";
    const ProjectConfig drawn = config.rendered();
    EXPECT_EQ(drawn.output.paddingRatio01, 0);
    EXPECT_EQ(drawn.styles.screenBorderRadius, 0);
    EXPECT_EQ(drawn.styles.screenInset.size, 0);
    EXPECT_EQ(drawn.styles.shadow.intensity, 0);
    ProjectConfig restored = drawn;
    restored.output.paddingRatio01 = config.output.paddingRatio01;
    restored.styles.screenBorderRadius = config.styles.screenBorderRadius;
    restored.styles.screenInset.size = config.styles.screenInset.size;
    restored.styles.shadow.intensity = config.styles.shadow.intensity;
    EXPECT_EQ(restored, config);
    for (const char* type : {"None", "color"}) {
        config.styles.background.type = type;
        EXPECT_EQ(config.rendered(), config) << type;
    }
}

TEST(FrameLayout, ParseRatioReadsNumbersAndColonPairs) {
    struct Case {
        const char* text;
        std::optional<double> ratio;
    };
    const Case cases[] = {
        {"16:9", 16.0 / 9.0},
        {"1.5", 1.5},
        {"auto", std::nullopt},
        {"4:3:2", std::nullopt},
        {"16:x:9", 16.0 / 9.0},
        {"0", std::nullopt},
        {"", std::nullopt},
        {":16::9:", 16.0 / 9.0},
        {"16:0", std::nullopt},
        {"0:9", std::nullopt},
        {"-16:9", std::nullopt},
        {"-1.5", std::nullopt},
        {"inf", std::nullopt},
        {"nan:1", std::nullopt},
        {"16", 16},
        {"+2", 2},
        {" 2", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrameLayout::parseRatio(c.text), c.ratio) << c.text;
    }
}

TEST(NumberText, DescriptionMarksWholeNumbersAndUsesExponentsAtTheExtremes) {
    EXPECT_EQ(NumberText::description(0), "0.0");
    EXPECT_EQ(NumberText::description(1.5e-5), "1.5e-05");
    EXPECT_EQ(NumberText::description(1.2345e20), "1.2345e+20");
    EXPECT_EQ(NumberText::description(9999999999999998), "9999999999999998.0");
    for (const double value : {0.1, 1.0 / 3.0, 1e16, 1e-5, 123456.789, -0.25}) {
        EXPECT_EQ(NumberText::parse(NumberText::description(value)), value) << value;
    }
}

}  // namespace
}  // namespace tavrin
