#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ModelTestSupport.h"
#include "TavrinCore/Model/ProjectScene.h"

namespace tavrin {
namespace {

using testing::text;

constexpr const char* kZoom =
    R"({"id":"z1","zoom":2,"type":"follow-click-groups","manualTargetPoint":{"x":0.5,"y":0.5},"isDisabled":false,)"
    R"("sourceStartMs":100,"sourceEndMs":3100,"hasInstantAnimation":false})";
constexpr const char* kSlice =
    R"({"id":"s1","timeScale":1,"sourceStartMs":0,"sourceEndMs":5000,"volume":1,"systemAudioVolume":1,)"
    R"("externalDeviceAudioVolume":1,"hideCursor":false,"disableSmoothMouseMovement":false})";

// A scene object with the given members added to (or replacing) the required ones.
JSONTree sceneObject(const std::string& extraMembers = "") {
    std::string text = std::string(R"({"type":"recording","id":"sc","name":"Default","index":0,"zooms":[)") + kZoom +
                       R"(],"slices":[)" + kSlice + "]";
    JSONTree tree = JSONTree::parse(text + "}");
    if (!extraMembers.empty()) {
        tree = JSONTree::merge(tree, JSONTree::parse("{" + extraMembers + "}"));
    }
    return tree;
}

ProjectScene decodeScene(const std::string& extraMembers = "") {
    return JSONTree::decode<ProjectScene>(sceneObject(extraMembers));
}

TEST(ProjectScene, OptionalListsDefaultAndEncodeAsTheirRulesSay) {
    const ProjectScene scene = decodeScene();
    EXPECT_TRUE(scene.layouts.empty());
    EXPECT_TRUE(scene.masks.empty());
    EXPECT_FALSE(scene.tavrinExportRange.has_value());
    const JSONTree encoded = JSONTree::encode(scene);
    ASSERT_NE(encoded.find("layouts"), nullptr);
    EXPECT_EQ(*encoded.find("layouts"), JSONTree::array());
    EXPECT_EQ(*encoded.find("masks"), JSONTree::array());
    EXPECT_EQ(encoded.find("tavrinExportRange"), nullptr);

    // A full scene, export range included, goes through decode and encode unchanged.
    const JSONTree full = sceneObject(
        R"("index":3,"layouts":[{"id":"l1","isDisabled":true,"sourceStartMs":0,"sourceEndMs":10,"type":"split-screen",)"
        R"("splitScreen":{"splitDirection":"vertical"},"version":2}],)"
        R"("masks":[{"id":"m1","sourceStartMs":1,"sourceEndMs":2,"isDisabled":false,"blur":10,"type":"highlight",)"
        R"("highlightMaskOpacity":1.5,"bounds":[{"x":1,"y":2,"width":3,"height":4},{"x":5,"y":6,"width":7,"height":8}]}],)"
        R"("tavrinExportRange":{"startSourceMs":250.5})");
    EXPECT_EQ(text(JSONTree::encode(JSONTree::decode<ProjectScene>(full))), text(full));
}

TEST(ProjectScene, BadMasksAndExportRangeAreDroppedWhileBadLayoutsFailTheScene) {
    const char* validMask = R"({"id":"m1","bounds":[{"x":0,"y":0,"width":10,"height":10}]})";
    // A bad mask is left out on its own; the masks beside it and the rest of the scene are read.
    const std::string masks = std::string(R"("masks":[)") + validMask + R"(,5,{"id":"m2","blur":"strong"}])";
    ProjectScene read = decodeScene(masks);
    ASSERT_EQ(read.masks.size(), 1u);
    EXPECT_EQ(read.masks[0].id, "m1");
    EXPECT_EQ(read.zooms.size(), 1u);
    EXPECT_EQ(read.slices.size(), 1u);
    EXPECT_TRUE(decodeScene(R"("masks":[{"blur":"strong"}])").masks.empty());
    EXPECT_TRUE(decodeScene(R"("masks":"none")").masks.empty());
    // Written back over the stored scene, the masks that were never read stay as they were, after the others;
    // a stored mask that was read and is gone now was removed.
    read.masks[0].blur = 3;
    EXPECT_EQ(text(*read.encodeOver(sceneObject(masks)).find("masks")),
              R"([{"blur":3,"bounds":[{"height":10,"width":10,"x":0,"y":0}],"highlightMaskOpacity":0.5,"id":"m1",)"
              R"("isDisabled":false,"sourceEndMs":0,"sourceStartMs":0,"type":"sensitive-data"},5,)"
              R"({"blur":"strong","id":"m2"}])");
    read.masks.clear();
    EXPECT_EQ(text(*read.encodeOver(sceneObject(masks)).find("masks")), R"([5,{"blur":"strong","id":"m2"}])");

    EXPECT_FALSE(decodeScene(R"("tavrinExportRange":"all")").tavrinExportRange.has_value());
    EXPECT_FALSE(decodeScene(R"("tavrinExportRange":{"startSourceMs":"x"})").tavrinExportRange.has_value());
    EXPECT_EQ(decodeScene(R"("tavrinExportRange":{})").tavrinExportRange, ExportRange());

    try {
        decodeScene(R"("layouts":[{"id":"l1"},5])");
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.path(), "layouts[1]");
    }
}

TEST(ProjectScene, MalformedRequiredMembersFailWithTheirPath) {
    struct Case {
        const char* members;
        DecodingError::Kind kind;
        const char* path;
    };
    const Case cases[] = {
        {R"("index":1.5)", DecodingError::Kind::dataCorrupted, "index"},
        {R"("name":null)", DecodingError::Kind::valueNotFound, "name"},
        {R"("type":7)", DecodingError::Kind::typeMismatch, "type"},
        {R"("zooms":{})", DecodingError::Kind::typeMismatch, "zooms"},
        {R"("slices":null)", DecodingError::Kind::valueNotFound, "slices"},
        {R"("zooms":[{"manualTargetPoint":null}])", DecodingError::Kind::valueNotFound, "zooms[0].manualTargetPoint"},
        {R"("zooms":[{"manualTargetPoint":{"y":"top"}}])", DecodingError::Kind::typeMismatch,
         "zooms[0].manualTargetPoint.y"},
        {R"("zooms":[{"loupeOptions":{"radius01":0.3,"bevelRatio":0.2}}])", DecodingError::Kind::keyNotFound,
         "zooms[0].loupeOptions.chromaticAberration"},
        {R"("zooms":[{"presentation":1}])", DecodingError::Kind::typeMismatch, "zooms[0].presentation"},
        {R"("slices":[{"externalDeviceAudioVolume":null}])", DecodingError::Kind::valueNotFound,
         "slices[0].externalDeviceAudioVolume"},
        {R"("slices":[{"crossfadeInMs":"soft"}])", DecodingError::Kind::typeMismatch, "slices[0].crossfadeInMs"},
        {R"("layouts":[{"isDisabled":1}])", DecodingError::Kind::typeMismatch, "layouts[0].isDisabled"},
        {R"("layouts":[{"type":null,"sourceEndMs":"end"}])", DecodingError::Kind::typeMismatch,
         "layouts[0].sourceEndMs"},
    };
    for (const auto& c : cases) {
        // List members merge whole, so item cases start from the valid zoom or slice with one member changed.
        std::string members = c.members;
        JSONTree tree = sceneObject();
        const JSONTree overlay = JSONTree::parse("{" + members + "}");
        for (const auto& [key, value] : *overlay.objectIf()) {
            if (const auto* items = value.arrayIf(); items != nullptr && (key == "zooms" || key == "slices")) {
                JSONTree item = JSONTree::merge((*tree.find(key)->arrayIf())[0], (*items)[0]);
                tree[key] = JSONTree(JSONTree::Array{item});
            } else {
                tree[key] = value;
            }
        }
        try {
            JSONTree::decode<ProjectScene>(tree);
            FAIL() << c.members;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.members;
            EXPECT_EQ(error.path(), c.path) << c.members;
        }
    }
    JSONTree missingName = sceneObject();
    missingName.erase("name");
    EXPECT_THROW(JSONTree::decode<ProjectScene>(missingName), DecodingError);
    EXPECT_EQ(decodeScene(R"("index":2)").index, 2);
    EXPECT_EQ(decodeScene(R"("index":2.0)").index, 2);
}

TEST(ProjectScene, LayoutAtSourceTakesTheFirstEnabledLayoutWithTheEndExcluded) {
    ProjectScene scene = decodeScene();
    scene.layouts = {SceneLayout("A", false, 0, 1000, "camera-overlay", std::nullopt),
                     SceneLayout("B", false, 500, 2000, "screen-only", std::nullopt)};
    auto idAt = [&](double t) -> std::string {
        const SceneLayout* layout = scene.layoutAtSource(t);
        return layout ? layout->id : "none";
    };
    EXPECT_EQ(idAt(700), "A");
    EXPECT_EQ(idAt(1000), "B");
    EXPECT_EQ(idAt(2000), "none");
    EXPECT_EQ(idAt(std::numeric_limits<double>::quiet_NaN()), "none");
    scene.layouts[0].isDisabled = true;
    EXPECT_EQ(idAt(700), "B");
    EXPECT_EQ(idAt(200), "none");
}

TEST(ProjectScene, ForceManualZoomsRewritesOnlyAutomaticTypes) {
    ProjectScene scene = decodeScene();
    EXPECT_TRUE(scene.forceManualZooms());
    EXPECT_FALSE(scene.forceManualZooms());
    ZoomRange manual = scene.zooms[0];
    manual.id = "z0";
    manual.manualTargetPoint = {0.1, 0.9};
    scene.zooms = {manual, scene.zooms[0]};
    scene.zooms[1].type = "follow-click-groups";
    EXPECT_TRUE(scene.forceManualZooms());
    EXPECT_EQ(scene.zooms[0], manual);
    EXPECT_EQ(scene.zooms[1].type, "manual");
    EXPECT_EQ(scene.zooms[1].manualTargetPoint, (Point01{0.5, 0.5}));
    scene.zooms.clear();
    EXPECT_FALSE(scene.forceManualZooms());
}

TEST(ProjectScene, EncodeOverKeepsUnknownMembersOfTheSceneAndOfItemsStillPresent) {
    JSONTree stored = sceneObject(R"("voiceOvers":[1],"tavrinExportRange":{"startSourceMs":1,"endSourceMs":4000},)"
                                  R"("zooms":[{"id":"gone","note":"drop me"},{"id":"z1","note":"keep","zoom":9}],)"
                                  R"("masks":[{"id":"m1","extra":{"a":1}}])");
    ProjectScene scene = decodeScene();
    scene.zooms.push_back(scene.zooms[0]);
    scene.zooms[1].id = "z2";
    SceneMask mask;
    mask.id = "m1";
    mask.bounds = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    scene.masks = {mask};
    scene.tavrinExportRange = ExportRange(1.0, std::nullopt);

    const JSONTree merged = scene.encodeOver(stored);
    EXPECT_EQ(*merged.find("voiceOvers"), JSONTree::parse("[1]"));
    const auto& zooms = *merged.find("zooms")->arrayIf();
    ASSERT_EQ(zooms.size(), 2u);
    EXPECT_EQ(*zooms[0].find("id"), JSONTree("z1"));
    EXPECT_EQ(*zooms[0].find("note"), JSONTree("keep"));
    EXPECT_EQ(*zooms[0].find("zoom"), JSONTree(2));
    EXPECT_EQ(*zooms[1].find("id"), JSONTree("z2"));
    EXPECT_EQ(zooms[1].find("note"), nullptr);
    const auto& masks = *merged.find("masks")->arrayIf();
    ASSERT_EQ(masks.size(), 1u);
    EXPECT_EQ(*masks[0].find("extra"), JSONTree::parse(R"({"a":1})"));
    EXPECT_EQ(masks[0].find("bounds")->arrayIf()->size(), 3u);
    // The cleared end edge is gone rather than merged back from the stored range.
    EXPECT_EQ(*merged.find("tavrinExportRange"), JSONTree::parse(R"({"startSourceMs":1})"));

    scene.tavrinExportRange.reset();
    EXPECT_EQ(scene.encodeOver(stored).find("tavrinExportRange"), nullptr);
    // What was merged decodes back to the scene.
    EXPECT_EQ(JSONTree::decode<ProjectScene>(scene.encodeOver(stored)), scene);
}

// Items sharing an id each keep the stored members of their own stored object: the n-th over the n-th.
TEST(ProjectScene, EncodeOverGivesItemsWithOneIDTheirOwnStoredObjects) {
    const std::string layout =
        R"({"id":"l","isDisabled":false,"sourceStartMs":0,"sourceEndMs":10,"type":"screen-only")";
    const JSONTree stored =
        sceneObject(R"("layouts":[)" + layout + R"(,"note":"first"},)" + layout + R"(,"note":"second"}])");
    ProjectScene scene = JSONTree::decode<ProjectScene>(stored);
    ASSERT_EQ(scene.layouts.size(), 2u);
    scene.layouts.push_back(scene.layouts[0]);
    const JSONTree written = scene.encodeOver(stored);
    const auto& layouts = *written.find("layouts")->arrayIf();
    ASSERT_EQ(layouts.size(), 3u);
    EXPECT_EQ(*layouts[0].find("note"), JSONTree("first"));
    EXPECT_EQ(*layouts[1].find("note"), JSONTree("second"));
    EXPECT_EQ(layouts[2].find("note"), nullptr) << "a third item with the id has no stored object of its own";
}

TEST(ZoomRange, OptionalTextsAreKeptExactlyAndOnlyLoupeIsALoupe) {
    auto zoomWith = [](const std::string& members) {
        JSONTree tree = JSONTree::merge(JSONTree::parse(kZoom), JSONTree::parse("{" + members + "}"));
        return JSONTree::decode<ZoomRange>(tree);
    };
    const ZoomRange plain = zoomWith("");
    EXPECT_FALSE(plain.presentation.has_value());
    EXPECT_FALSE(plain.isLoupe());
    EXPECT_FALSE(plain.isManual());
    EXPECT_EQ(text(JSONTree::encode(plain)), text(JSONTree::parse(kZoom)));

    for (const char* presentation : {"Loupe", "screen", "lens"}) {
        const ZoomRange zoom = zoomWith(std::string(R"("presentation":")") + presentation + "\"");
        EXPECT_FALSE(zoom.isLoupe()) << presentation;
        EXPECT_EQ(*JSONTree::encode(zoom).find("presentation"), JSONTree(presentation));
    }
    const ZoomRange loupe = zoomWith(R"("presentation":"loupe","type":"manual")");
    EXPECT_TRUE(loupe.isLoupe());
    EXPECT_TRUE(loupe.isManual());
    EXPECT_FALSE(loupe.loupeOptions.has_value());
    EXPECT_EQ(zoomWith(R"("type":"made-up")").type, "made-up");
    JSONTree untargeted = JSONTree::parse(kZoom);
    untargeted.erase("manualTargetPoint");
    EXPECT_THROW(JSONTree::decode<ZoomRange>(untargeted), DecodingError);
    EXPECT_EQ(zoomWith(R"("loupeOptions":null)").loupeOptions, std::nullopt);
    EXPECT_EQ(
        zoomWith(R"("loupeOptions":{"radius01":0.35,"bevelRatio":0.2,"chromaticAberration":0.5,"hasGlassOptics":true})")
            .loupeOptions,
        LoupeOptions::defaults());
    EXPECT_EQ(LoupeOptions::defaults(), (LoupeOptions{0.35, 0.2, 0.5, true}));
}

TEST(Slice, LengthAndSpeedFollowTheTimeScaleUnclamped) {
    Slice slice = JSONTree::decode<Slice>(JSONTree::parse(kSlice));
    EXPECT_EQ(text(JSONTree::encode(slice)), text(JSONTree::parse(kSlice)));
    slice.sourceStartMs = 1000;
    slice.sourceEndMs = 3000;
    struct Case {
        double timeScale;
        double outputMs;
        double speed;
    };
    for (const Case c : {Case{1.5, 3000, 1 / 1.5}, Case{0.5, 1000, 2}, Case{0.25, 500, 4}, Case{0, 0, 10000},
                         Case{-1, -2000, 10000}}) {
        slice.timeScale = c.timeScale;
        EXPECT_DOUBLE_EQ(slice.outputDurationMs(), c.outputMs) << c.timeScale;
        EXPECT_DOUBLE_EQ(slice.speed(), c.speed) << c.timeScale;
    }
    slice.timeScale = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(slice.speed()));
    slice.timeScale = 2;
    slice.sourceStartMs = 5000;
    slice.sourceEndMs = 4000;
    EXPECT_EQ(slice.outputDurationMs(), -2000);

    JSONTree withNull = JSONTree::parse(kSlice);
    withNull["crossfadeInMs"] = JSONTree();
    withNull["freezeAtMs"] = 1234.5;
    const Slice read = JSONTree::decode<Slice>(withNull);
    EXPECT_FALSE(read.crossfadeInMs.has_value());
    EXPECT_EQ(read.freezeAtMs, 1234.5);
    EXPECT_EQ(JSONTree::encode(read).find("crossfadeInMs"), nullptr);
}

TEST(SceneLayout, DecodesLenientlyAndDropsOnlyBadOptions) {
    const SceneLayout empty = JSONTree::decode<SceneLayout>(JSONTree::object());
    EXPECT_EQ(empty.id.size(), 10u);
    EXPECT_FALSE(empty.isDisabled);
    EXPECT_EQ(empty.type, "camera-overlay");
    EXPECT_EQ(empty.sourceEndMs, 0);
    const JSONTree encoded = JSONTree::encode(empty);
    EXPECT_EQ(encoded.objectIf()->size(), 5u);
    for (const char* key : {"id", "isDisabled", "sourceStartMs", "sourceEndMs", "type"}) {
        EXPECT_NE(encoded.find(key), nullptr) << key;
    }
    EXPECT_NE(JSONTree::decode<SceneLayout>(JSONTree::object()).id, empty.id);

    const JSONTree stored =
        JSONTree::parse(R"({"id":"l","type":"picture-in-picture","sourceStartMs":5,)"
                        R"("cameraOverlay":{"overlayCameraSizeRatio01":"big","overlayCameraAspectRatio":1},)"
                        R"("cutoutCamera":{"cutoutCameraPositionX01":0.25},"splitScreen":7,)"
                        R"("fullscreenCamera":3,"screenOnly":{"own":1},"version":2.5})");
    const SceneLayout layout = JSONTree::decode<SceneLayout>(stored);
    EXPECT_EQ(layout.type, "picture-in-picture");
    EXPECT_EQ(layout.sourceStartMs, 5);
    EXPECT_FALSE(layout.cameraOverlay.has_value());
    EXPECT_FALSE(layout.splitScreen.has_value());
    EXPECT_EQ(layout.cutoutCamera, SceneLayout::CutoutOptions(0.25));
    EXPECT_TRUE(layout.fullscreenCamera.has_value());
    EXPECT_TRUE(layout.screenOnly.has_value());
    EXPECT_FALSE(layout.version.has_value());
    EXPECT_EQ(text(JSONTree::encode(layout)),
              R"({"cutoutCamera":{"cutoutCameraPositionX01":0.25},"fullscreenCamera":{},"id":"l","isDisabled":false,)"
              R"("screenOnly":{},"sourceEndMs":0,"sourceStartMs":5,"type":"picture-in-picture"})");

    EXPECT_FALSE(JSONTree::decode<SceneLayout>(JSONTree::parse(R"({"version":"2"})")).version.has_value());
    EXPECT_EQ(JSONTree::decode<SceneLayout>(JSONTree::parse(R"({"version":2})")).version, 2);

    const JSONTree both = JSONTree::parse(
        R"({"cameraOverlay":{"overlayCameraPosition01":{"x":1,"y":1}},"id":"b","isDisabled":false,)"
        R"("sourceEndMs":9,"sourceStartMs":1,"splitScreen":{"enablePadding":true,"splitFlip":false},"type":"split-screen"})");
    EXPECT_EQ(text(JSONTree::encode(JSONTree::decode<SceneLayout>(both))), text(both));
}

TEST(SceneLayout, ContainsExcludesTheEndWhileMasksIncludeIt) {
    SceneLayout layout("l", true, 1000, 2000, "screen-only", std::nullopt);
    SceneMask mask;
    mask.sourceStartMs = 1000;
    mask.sourceEndMs = 2000;
    struct Case {
        double t;
        bool layout;
        bool mask;
    };
    for (const Case c : {Case{999, false, false}, Case{1000, true, true}, Case{1999.5, true, true},
                         Case{2000, false, true}, Case{2000.5, false, false}}) {
        EXPECT_EQ(layout.contains(c.t), c.layout) << c.t;
        EXPECT_EQ(mask.isTimeInRange(c.t), c.mask) << c.t;
    }
}

TEST(SceneMask, DecodesLenientlyAndWritesEveryKey) {
    const SceneMask empty = JSONTree::decode<SceneMask>(JSONTree::object());
    EXPECT_EQ(empty.id.size(), 10u);
    EXPECT_EQ(empty.type, SceneMask::Kind::sensitiveData);
    EXPECT_EQ(empty.blur, 32);
    EXPECT_EQ(empty.highlightMaskOpacity, 0.5);
    EXPECT_TRUE(empty.bounds.empty());
    EXPECT_FALSE(empty.firstBound().has_value());
    EXPECT_EQ(text(JSONTree::encode(empty)),
              R"({"blur":32,"bounds":[],"highlightMaskOpacity":0.5,"id":")" + empty.id +
                  R"(","isDisabled":false,"sourceEndMs":0,"sourceStartMs":0,"type":"sensitive-data"})");

    for (const char* type : {"Highlight", "blur", ""}) {
        const SceneMask mask = JSONTree::decode<SceneMask>(JSONTree::parse(std::string(R"({"type":")") + type + "\"}"));
        EXPECT_EQ(mask.type, SceneMask::Kind::sensitiveData) << type;
        EXPECT_EQ(*JSONTree::encode(mask).find("type"), JSONTree("sensitive-data"));
    }
    const SceneMask brokenBox = JSONTree::decode<SceneMask>(
        JSONTree::parse(R"({"bounds":[{"x":0,"y":0,"width":5,"height":5},{"x":0,"y":0,"width":5}]})"));
    EXPECT_TRUE(brokenBox.bounds.empty());
    EXPECT_FALSE(brokenBox.canShow());
    EXPECT_FALSE(brokenBox.isGreedy());
    EXPECT_TRUE(JSONTree::decode<SceneMask>(JSONTree::parse(R"({"bounds":"all"})")).bounds.empty());
    EXPECT_EQ(JSONTree::decode<SceneMask>(JSONTree::parse(R"({"highlightMaskOpacity":1.5})")).highlightMaskOpacity,
              1.5);
    for (const char* bad : {R"({"blur":"32"})", R"({"id":5})", R"({"type":true})", R"({"isDisabled":"no"})"}) {
        EXPECT_THROW(JSONTree::decode<SceneMask>(JSONTree::parse(bad)), DecodingError) << bad;
    }
}

TEST(SceneMask, KindsAndVisibility) {
    SceneMask mask;
    mask.bounds = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    EXPECT_EQ(mask.firstBound(), RecordingRect(1, 2, 3, 4));
    EXPECT_TRUE(mask.canShow());
    EXPECT_TRUE(mask.isGreedy());
    mask.isDisabled = true;
    EXPECT_FALSE(mask.canShow());
    EXPECT_FALSE(mask.isGreedy());
    mask.isDisabled = false;
    mask.type = SceneMask::Kind::highlight;
    EXPECT_TRUE(mask.canShow());
    EXPECT_FALSE(mask.isGreedy());

    EXPECT_EQ(SceneMask::allKinds[0], SceneMask::Kind::sensitiveData);
    EXPECT_EQ(SceneMask::kindFromRawValue("highlight"), SceneMask::Kind::highlight);
    EXPECT_EQ(SceneMask::kindFromRawValue("Highlight"), std::nullopt);
    EXPECT_EQ(JSONTree::decode<SceneMask::Kind>(JSONTree("sensitive-data")), SceneMask::Kind::sensitiveData);
    EXPECT_THROW(JSONTree::decode<SceneMask::Kind>(JSONTree("glow")), DecodingError);
}

}  // namespace
}  // namespace tavrin
