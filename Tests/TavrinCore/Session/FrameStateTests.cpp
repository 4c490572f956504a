#include <gtest/gtest.h>

#include <cmath>

#include "SessionTestSupport.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Session/SessionTime.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::cursorInfo;
using testing::keyDown;
using testing::manualZoom;
using testing::mouse;
using testing::openDocument;
using testing::payloadWith;
using testing::preparedMedia;
using testing::ProjectPackageBuilder;
using testing::TemporaryDirectory;

Slice slice(double start, double end, double scale = 1) {
    Slice s;
    s.id = "L" + std::to_string(static_cast<int>(start));
    s.sourceStartMs = start;
    s.sourceEndMs = end;
    s.timeScale = scale;
    return s;
}

SceneLayout sceneLayout(std::string type, double start, double end, bool disabled = false) {
    SceneLayout layout;
    layout.id = type + std::to_string(static_cast<int>(start));
    layout.type = std::move(type);
    layout.sourceStartMs = start;
    layout.sourceEndMs = end;
    layout.isDisabled = disabled;
    return layout;
}

void expectRect(const Rect& actual, const Rect& expected, const std::string& what, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.minX(), expected.minX(), tolerance) << what;
    EXPECT_NEAR(actual.minY(), expected.minY(), tolerance) << what;
    EXPECT_NEAR(actual.width(), expected.width(), tolerance) << what;
    EXPECT_NEAR(actual.height(), expected.height(), tolerance) << what;
}

TEST(SessionTime, MapsSourceTimesOntoTheEditedOutput) {
    // Slices: [1000, 2000] at half speed (output 0...500), [3000, 4000] (500...1500), [1500, 2500] (1500...2500).
    const TimelineMap timeline({slice(1000, 2000, 0.5), slice(3000, 4000), slice(1500, 2500)});
    struct Case {
        double source;
        std::optional<double> inSlices;
        double playback;
    };
    for (const Case& c : {
             // Held by the first and the third slice: the last one for the slice lookup, the first for playback.
             Case{1800, 1500 + 300, 400},
             // Ends inclusive.
             Case{2000, 2000, 500},
             Case{4000, 1500, 1500},
             // In the gap 2500...3000: nearest to the third slice's end; on the tie at 2750 the edge met first in
             // slice order, the second slice's start.
             Case{2600, std::nullopt, 2500},
             Case{2750, std::nullopt, 500},
             Case{2900, std::nullopt, 500},
             // Before everything: the first slice's start.
             Case{-50, std::nullopt, 0},
         }) {
        EXPECT_EQ(SessionTime::playbackInSlices(timeline, c.source), c.inSlices) << c.source;
        EXPECT_DOUBLE_EQ(SessionTime::playback(timeline, c.source), c.playback) << c.source;
    }
    EXPECT_EQ(SessionTime::playback(TimelineMap(), 500), 0) << "no slices";

    Slice frozen = slice(3000, 4000);
    frozen.freezeAtMs = 3200;
    const TimelineMap withFreeze({slice(0, 1000), frozen});
    EXPECT_EQ(SessionTime::content(withFreeze, 3900), 3200);
    EXPECT_EQ(SessionTime::content(withFreeze, 4000), 3200);
    EXPECT_EQ(SessionTime::content(withFreeze, 500), 500);
    EXPECT_EQ(SessionTime::content(withFreeze, 2000), 2000) << "outside every slice";
}

// A 10 s recording of a 1600 × 900 display with pointer moves, a click at 2 s, a shortcut at 3 s and a 1280 × 720
// camera; a 16:9 output whose first slice plays 0...5 s and whose second holds the picture of 6 s from 5 s to 8 s.
struct Recording {
    TemporaryDirectory folder;
    fs::path package;
    std::shared_ptr<ProjectDocument> doc;

    Recording() {
        package = ProjectPackageBuilder(folder / "Frames.tavrin")
                      .screen(10'000)
                      .bounds({0, 0, 1600, 900})
                      .moves({mouse("mouseMoved", 100, 800, 450), mouse("mouseMoved", 1500, 400, 300),
                              mouse("mouseMoved", 7000, 1200, 600)})
                      .clicks({mouse("mouseDown", 2000, 400, 300), mouse("mouseUp", 2080, 400, 300)})
                      .keys({keyDown(3000, "c", {"command"})})
                      .cursors({cursorInfo("arrow")})
                      .payload(payloadWith(10'000, {{{"config", "output", "aspectRatio"}, JSONTree("16:9")},
                                                    {{"config", "captions", "enableShortcuts"}, JSONTree(true)}}))
                      .build();
        doc = openDocument(package);
        Slice frozen = slice(5000, 8000);
        frozen.freezeAtMs = 6000;
        doc->scenes[0].slices = {slice(0, 5000), frozen};
        doc->config.cursor.clickEffect = ClickEffect{"ripple", std::nullopt};
        doc->config.animations.motionBlurAmount = 1;
    }

    ProjectMedia media(bool camera = true) const {
        return preparedMedia(package, {1600, 900}, camera ? std::optional(Size{1280, 720}) : std::nullopt);
    }
};

TEST(FrameState, PlainScreenKeepsOnlyTheLayersOfTheRecordingItself) {
    Recording recording;
    recording.doc->scenes[0].zooms.push_back(manualZoom(2000, 4000, {0.25, 0.25}));
    RenderSession session(recording.doc, recording.media());

    const FrameState dressed = session.state(3000, false);
    EXPECT_TRUE(dressed.zoom);
    EXPECT_TRUE(dressed.cursor);
    EXPECT_FALSE(dressed.hideCursor);
    EXPECT_EQ(dressed.motionBlur, 1);
    EXPECT_TRUE(dressed.previousCamera);
    EXPECT_EQ(dressed.clicks.size(), 1u) << "the click of 2 s is 1000 ms old, the ripple's limit";

    const FrameState plain = session.state(3000, true);
    EXPECT_EQ(plain.sourceMs, 3000);
    EXPECT_EQ(plain.camera.scale, 1);
    EXPECT_EQ(plain.camera.focus, (Point{0.5, 0.5}));
    EXPECT_EQ(plain.camera.zoomed, 0);
    EXPECT_FALSE(plain.zoom);
    EXPECT_FALSE(plain.cursor);
    EXPECT_TRUE(plain.hideCursor);
    EXPECT_TRUE(plain.clicks.empty());
    EXPECT_EQ(plain.motionBlur, 0);
    EXPECT_FALSE(plain.previousCamera);
    EXPECT_FALSE(plain.previousZoom);
    EXPECT_FALSE(plain.captions);
    EXPECT_EQ(plain.keysPositionY, 1);
    ASSERT_TRUE(plain.keys) << "key caps show on a plain screen too";
    EXPECT_EQ(plain.keys->keys, (std::vector<std::string>{"⌘", "C"}));
    EXPECT_EQ(plain.cameraOpacity, 1);
    EXPECT_EQ(plain.zoomStageWidth, 1920);
    EXPECT_DOUBLE_EQ(plain.upscaleSharpening, std::pow(2, -0.2));
    EXPECT_FALSE(plain.geometry) << "state() leaves the stage geometry to frameState()";
}

TEST(FrameState, ClicksAgeOutByTheEffectsWindow) {
    struct Case {
        std::string effect;
        double t;
        std::optional<double> age;
    };
    for (const Case& c : {Case{"ripple", 2000, 0}, Case{"ripple", 3000, 1000}, Case{"ripple", 3001, std::nullopt},
                          Case{"pull", 2450, 450}, Case{"pull", 2451, std::nullopt},
                          Case{"pull", 1999, std::nullopt}}) {
        Recording recording;
        recording.doc->config.cursor.clickEffect = ClickEffect{c.effect, std::nullopt};
        RenderSession session(recording.doc, recording.media());
        const FrameState state = session.state(c.t, false);
        if (!c.age) {
            EXPECT_TRUE(state.clicks.empty()) << c.effect << " at " << c.t;
            continue;
        }
        ASSERT_EQ(state.clicks.size(), 1u) << c.effect << " at " << c.t;
        EXPECT_EQ(state.clicks[0].ageMs, *c.age);
        EXPECT_EQ(state.clicks[0].position, (Point{0.25, 1.0 / 3}));
        ASSERT_TRUE(state.clickEffect);
        EXPECT_EQ(state.clickEffect->type, c.effect);
    }
}

TEST(FrameState, MotionBlurLooksHalfASixtiethOfASecondBackPerUnitOfAmount) {
    Recording recording;
    recording.doc->scenes[0].zooms.push_back(manualZoom(1000, 4000, {0.25, 0.25}));
    RenderSession session(recording.doc, recording.media());
    const auto tracks = session.tracks();
    const FrameState state = session.state(1200, false);
    ASSERT_TRUE(state.previousCamera);
    // Amount 1: 0.5 × 1000 / 60 = 8.333 ms earlier on the camera track; the zoom one 60 fps frame earlier.
    const CameraSample earlier = tracks->cameraTrack->track.valueAt(1200 - 500.0 / 60);
    EXPECT_DOUBLE_EQ(state.previousCamera->scale, earlier.scale);
    EXPECT_LT(state.previousCamera->scale, state.camera.scale) << "the camera is zooming in";
    ASSERT_TRUE(state.previousZoom);
    EXPECT_EQ(*state.previousZoom, tracks->zoomMotion->frameAtPlayback(1200 - 1000.0 / 60));

    recording.doc->config.animations.motionBlurAmount = 0;
    const FrameState off = session.state(1200, false);
    EXPECT_EQ(off.motionBlur, 0);
    EXPECT_FALSE(off.previousCamera);
    EXPECT_FALSE(off.previousZoom);
}

TEST(FrameState, AFrozenSliceDrawsItsFreezeTimeAsAStill) {
    Recording recording;
    RenderSession session(recording.doc, recording.media());
    const FrameState frozen = session.state(7500, false);
    ASSERT_TRUE(frozen.cursor);
    EXPECT_FALSE(frozen.cursor->previous) << "no motion trail on a still";
    const auto atFreeze = session.cursorDraw(6000, true);
    ASSERT_TRUE(atFreeze);
    EXPECT_EQ(frozen.cursor->frame, atFreeze->frame);
    EXPECT_TRUE(frozen.clicks.empty());
    EXPECT_FALSE(frozen.keys);
    EXPECT_FALSE(frozen.captions);

    // Out of the freeze the cursor has its trail again.
    const FrameState moving = session.state(1000, false);
    ASSERT_TRUE(moving.cursor);
    EXPECT_TRUE(moving.cursor->previous);
    EXPECT_EQ(session.cropPointSize(), (Size{1600, 900}));
}

TEST(FrameState, MasksShowWithinTheirSpanEvenOnAPlainScreen) {
    Recording recording;
    SceneMask mask;
    mask.id = "M";
    mask.sourceStartMs = 1000;
    mask.sourceEndMs = 3000;
    mask.bounds = {RecordingRect(160, 90, 320, 180)};
    recording.doc->scenes[0].masks = {mask};
    RenderSession session(recording.doc, recording.media());
    EXPECT_TRUE(session.state(500, false).masks.empty());
    for (const bool plain : {false, true}) {
        const FrameState state = session.state(2000, plain);
        ASSERT_EQ(state.masks.size(), 1u) << plain;
        expectRect(state.masks[0].bounds01, Rect(0.1, 0.1, 0.2, 0.2), "mask", 1e-3);
        EXPECT_GT(state.masks[0].opacity, 0.99);
        EXPECT_TRUE(state.masks[0].covers);
    }
    EXPECT_TRUE(session.state(4500, false).masks.empty());
}

TEST(SessionViews, CameraPresenceAndTheColourOfDecodedFrames) {
    Recording recording;
    ProjectMedia sizeOnly = recording.media(false);
    sizeOnly.cameraSize = Size{640, 480};
    EXPECT_TRUE(RenderSession(recording.doc, sizeOnly).hasCamera());
    EXPECT_FALSE(RenderSession(recording.doc, recording.media(false)).hasCamera());

    RenderSession session(recording.doc, recording.media());
    EXPECT_EQ(session.sourceColorSpace(), SourceColor::space(recording.doc->recording()));
    recording.doc->scenes[0].slices[1].crossfadeInMs = 300;
    EXPECT_FALSE(session.sourceColorSpace()) << "a crossfade plays through the multi-clip composition";

    recording.doc->config.styles.background.type = "none";
    recording.doc->config.styles.shadow.intensity = 0.7;
    recording.doc->config.styles.screenInset.alpha = 0.4;
    const ProjectConfig drawn = session.config();
    EXPECT_EQ(drawn.output.paddingRatio01, 0);
    EXPECT_EQ(drawn.styles.screenBorderRadius, 0);
    EXPECT_EQ(drawn.styles.shadow.intensity, 0);
    EXPECT_EQ(drawn.styles.screenInset.alpha, 0.4);
}

TEST(FrameState, KeyCapsHideUnderAFullScreenCamera) {
    Recording recording;
    recording.doc->scenes[0].layouts = {sceneLayout("fullscreen-camera", 3050, 3500)};
    RenderSession session(recording.doc, recording.media());
    EXPECT_TRUE(session.state(3000, false).keys);
    EXPECT_FALSE(session.state(3100, false).keys);
    EXPECT_TRUE(session.state(3500, false).keys) << "the layout's end is not in it";
}

TEST(OutputLayout, OnlyASplitScreenWithAnOpenRatioWidensTheCanvas) {
    struct Case {
        std::string ratio;
        std::string defaultLayout;
        bool camera;
        bool hidden;
        bool widened;
    };
    for (const Case& c : {Case{"16:9", "split-screen", true, false, false}, Case{"auto", "split-screen", true, false, true},
                          Case{"auto", "camera-overlay", true, false, false},
                          Case{"auto", "split-screen", false, false, false},
                          Case{"auto", "split-screen", true, true, false}, Case{"1.5", "split-screen", true, false, false}}) {
        Recording recording;
        recording.doc->config.output.aspectRatio = c.ratio;
        recording.doc->config.defaultLayout.type = c.defaultLayout;
        recording.doc->config.camera.hide = c.hidden;
        RenderSession session(recording.doc, recording.media(c.camera));
        const std::string what = c.ratio + " " + c.defaultLayout + (c.camera ? " camera" : "") + (c.hidden ? " hidden" : "");
        for (const double h : {540.0, 1080.0}) {
            const FrameLayout layout = session.layout(h);
            EXPECT_EQ(layout.unit, h / 1080) << what;
            EXPECT_EQ(layout.canvas.height, h) << what;
            const FrameLayout base = FrameLayout::make(session.contentSize(), session.config().output, h);
            if (!c.widened) {
                EXPECT_EQ(layout, base) << what;
                continue;
            }
            const double aspect = StageLayout::stageAspect(session.stageInputs(), session.config().defaultLayout);
            EXPECT_EQ(layout.canvas.width, std::round(aspect * h)) << what;
            EXPECT_GT(layout.canvas.width, base.canvas.width) << what;
            EXPECT_LT(layout.screen.maxX(), layout.canvas.width) << "room for the camera beside the screen";
        }
    }

    // No background: no padding, the canvas takes the content's own shape.
    Recording bare;
    bare.doc->config.output.aspectRatio = "auto";
    bare.doc->config.styles.background.type = "none";
    RenderSession session(bare.doc, bare.media(false));
    const FrameLayout layout = session.layout(1080);
    EXPECT_EQ(layout.canvas, (Size{1920, 1080}));
    EXPECT_EQ(layout.screen, Rect(0, 0, 1920, 1080));
}

TEST(StageGeometry, LayoutChangesEaseOverThe350MsAfterABoundary) {
    Recording recording;
    recording.doc->config.defaultLayout.type = "camera-overlay";
    recording.doc->scenes[0].layouts = {sceneLayout("split-screen", 4000, 6000),
                                        sceneLayout("screen-only", 1000, 4500, true)};
    RenderSession session(recording.doc, recording.media());
    const FrameLayout layout = session.layout(1080);
    auto at = [&](double t, double zoomed = 0) { return *session.geometry(t, layout, zoomed); };

    const StageGeometry overlay = at(3000);
    const StageGeometry split = at(5000);
    ASSERT_TRUE(overlay.camera);
    ASSERT_TRUE(split.camera);
    EXPECT_NE(*overlay.camera, *split.camera);
    EXPECT_EQ(at(4000), overlay) << "the boundary itself shows the old placement";
    EXPECT_EQ(at(4175), overlay.lerp(split, 0.5)) << "smoothstep(0.5) = 0.5";
    EXPECT_EQ(at(4100), overlay.lerp(split, (100.0 / 350) * (100.0 / 350) * (3 - 2 * 100.0 / 350)));
    EXPECT_EQ(at(4350), split);
    EXPECT_EQ(at(4500), split) << "a disabled layout makes no boundary";
    EXPECT_EQ(at(6000), split) << "the end eases back the same way";
    EXPECT_EQ(at(6175), split.lerp(overlay, 0.5));

    // Zoom amounts up to 0.001 are not zoomed; 0.5 blends halfway to the zoomed split.
    const StageGeometry zoomedSplit = at(5000, 1);
    EXPECT_EQ(at(5000, 0.001), split);
    EXPECT_EQ(at(5000, 0.5), split.lerp(zoomedSplit, 0.5));

    // The state carries the geometry only for a project with a camera, faded by the webcam's opacity.
    const FrameState state = session.frameState(5000, layout, false);
    ASSERT_TRUE(state.geometry);
    EXPECT_EQ(state.geometry->camera, split.camera);
    RenderSession cameraless(recording.doc, recording.media(false));
    EXPECT_FALSE(cameraless.frameState(5000, cameraless.layout(1080), false).geometry);
    EXPECT_EQ(cameraless.contentRect(5000, cameraless.layout(1080), true), cameraless.layout(1080).screen);
}

TEST(OverlayCandidates, EightPlacesInGridOrderOnlyWithAVisibleCamera) {
    Recording recording;
    recording.doc->config.styles.cameraBorderRadiusRatio01 = 0.5;
    RenderSession session(recording.doc, recording.media());
    const FrameLayout layout = session.layout(1080);
    const auto candidates = session.overlayCameraCandidates(layout);
    ASSERT_EQ(candidates.size(), 8u);
    EXPECT_EQ(candidates.front().position, (Point01{0, 0}));
    EXPECT_EQ(candidates[3].position, (Point01{0, 0.5}));
    EXPECT_EQ(candidates.back().position, (Point01{1, 1}));
    for (const auto& candidate : candidates) {
        EXPECT_DOUBLE_EQ(candidate.cornerRadius, std::min(candidate.rect.width(), candidate.rect.height()) * 0.5);
    }
    EXPECT_LT(candidates[0].rect.minX(), candidates[2].rect.minX());
    EXPECT_LT(candidates[0].rect.minY(), candidates[7].rect.minY());
    EXPECT_EQ(session.overlayCameraCandidates(layout)[5].rect, candidates[5].rect) << "the same each call";

    recording.doc->config.camera.hide = true;
    EXPECT_TRUE(session.overlayCameraCandidates(layout).empty());
    RenderSession cameraless(recording.doc, recording.media(false));
    EXPECT_TRUE(cameraless.overlayCameraCandidates(layout).empty());
}

SensitiveItem faceItem(std::string id, double start, double end, Rect box) {
    return {std::move(id), SensitiveKind::face, start, end, {{start, box, std::nullopt}, {end, box, std::nullopt}}, {}};
}

TEST(Covers, FollowFreezesAndBothSlicesOfACrossfade) {
    Recording recording;
    Slice second = slice(6000, 9000);
    second.crossfadeInMs = 400;
    recording.doc->scenes[0].slices = {slice(0, 5000), second};
    RenderSession session(recording.doc, recording.media());
    EXPECT_TRUE(session.autoCoverRects(100).empty()) << "no plan";

    const Rect early(100, 100, 50, 40);
    const Rect late(800, 500, 60, 30);
    const CoverPlan plan({faceItem("a", 0, 5500, early), faceItem("b", 5800, 10'000, late)}, 0, {}, {1600, 900});
    session.setAutoCovers(CoverPlanSet({{ClosedRange{0, 10'000}, true, std::nullopt, AffineTransform::identity(), plan}}));

    auto rects = [&](double t) {
        std::vector<Rect> out;
        for (const CoverRect& cover : session.autoCoverRects(t)) {
            out.push_back(cover.rect);
        }
        return out;
    };
    EXPECT_EQ(rects(1000), std::vector<Rect>{early});
    // 100 ms into the second slice's output, inside its 400 ms crossfade: its covers, then the first slice's,
    // held at its end.
    EXPECT_EQ(rects(6100), (std::vector<Rect>{late, early}));
    EXPECT_EQ(rects(6400), std::vector<Rect>{late}) << "the crossfade is over";
    EXPECT_EQ(session.state(6100, false).autoCovers.size(), 2u);

    // A frozen slice reads the plan at its freeze time.
    recording.doc->scenes[0].slices[1].crossfadeInMs.reset();
    recording.doc->scenes[0].slices[1].freezeAtMs = 2000;
    session.rebuildTimeline();
    EXPECT_EQ(rects(8000), std::vector<Rect>{early});
}

// The recording with a square 800 × 800 image placed at 10 s for 3 s: the first slice plays 0...5 s of the
// recording, the second the image.
struct WithImageClip : Recording {
    WithImageClip() {
        doc->sources = {ClipSource("I", ClipSource::Kind::image, "square.png", "Square", 10'000, 3000, ClipFit::fit)};
        doc->scenes[0].slices = {slice(0, 5000), slice(10'000, 13'000)};
    }

    ProjectMedia media() const {
        ProjectMedia prepared = Recording::media(true);
        prepared.sources.emplace("I", SourceMedia(SourceMedia::Image{package / "square.png", {800, 800}}));
        return prepared;
    }
};

TEST(ClipShapes, AnImageClipIsFittedIntoTheHostFrame) {
    WithImageClip project;
    RenderSession session(project.doc, project.media());
    const auto host = session.hostShape();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->region, Rect(0, 0, 1600, 900));
    EXPECT_FALSE(host->device);

    // 800 × 800 fitted into 1600 × 900: 900 × 900 in the middle; recording units are video pixels here.
    const auto clip = session.clipShapeAtSource(11'000);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->region, Rect(350, 0, 900, 900));
    EXPECT_EQ(clip->contentSize, (Size{900, 900}));
    EXPECT_FALSE(clip->device) << "an image never gets a device frame";
    EXPECT_FALSE(session.clipShapeAtSource(2000));
    EXPECT_EQ(session.shapeBefore(11'000)->region, host->region) << "the slice before plays the recording";
    EXPECT_FALSE(session.shapeBefore(2000)) << "the first slice has none before it";

    // The clip's picture shows through the crop of its region; no pointer is drawn over an image.
    const FrameState state = session.state(11'000, false);
    ASSERT_TRUE(state.crop01);
    EXPECT_TRUE(state.hideCursor);
    EXPECT_TRUE(state.clicks.empty());
    EXPECT_FALSE(RenderSession(Recording().doc, Recording().media()).hostShape()) << "no clip sources";
}

TEST(ClipShapes, ACardIsCutToItsAspectInsideTheRegion) {
    WithImageClip project;
    RenderSession session(project.doc, project.media());
    // A card of aspect 2 in a 1000 × 1000 region: 1000 × 500 centred vertically.
    FrameState state(1000, CameraSample{}, CursorDraw{}, false);
    state.zoom = ZoomFrame{};
    state.zoom->screen = Rect(0, 0, 800, 400);
    state.cursor->frame.hotspot = {0.5, 0.5};
    state.cursor->cropPointSize = {1600, 900};
    session.applyClipShape({Rect(0, 0, 1000, 1000), {1000, 1000}, std::nullopt}, 1000, state);
    ASSERT_TRUE(state.crop01);
    EXPECT_EQ(*state.crop01, (Rect01{0, 250.0 / 900, 1000.0 / 1600, 500.0 / 900}));
    // The host crop's centre (800, 450) in the cut (0, 250, 1000, 500).
    EXPECT_EQ(state.cursor->frame.hotspot, (Point{0.8, 0.4}));
    EXPECT_EQ(state.cursor->cropPointSize, (Size{1000, 500}));
    EXPECT_FALSE(state.device);
    EXPECT_FALSE(state.deviceOverlay);
    EXPECT_EQ(state.deviceArtOpacity, 1);
}

// The recording with a 3 s video of a phone's screen at 10 s, as tall as the recording and of the phone frame's
// opening shape.
ProjectMedia withPhoneVideo(Recording& recording, std::optional<bool> deviceFrame) {
    const auto aspects = DeviceFrames::shared().measuredHoleAspects();
    const double hole = aspects.contains("Phone Graphite") ? aspects.at("Phone Graphite") : 0.46;
    ClipSource video("V", ClipSource::Kind::video, "phone.mov", "Phone", 10'000, 3000, ClipFit::fit);
    video.deviceFrame = deviceFrame;
    recording.doc->sources = {video};
    ProjectMedia media = recording.media();
    media.sources.emplace("V", SourceMedia(SourceMedia::Video{recording.package / "phone.mov",
                                                              {std::round(900 * hole), 900},
                                                              AffineTransform::identity()}));
    return media;
}

TEST(ClipShapes, AVideoOfAPhoneScreenGetsItsFrameOnceTheCardHasArrived) {
    ASSERT_TRUE(DeviceFrames::shared().measuredHoleAspects().contains("Phone Graphite"));
    for (const std::optional<bool> flag : {std::optional<bool>(), std::optional<bool>(false)}) {
        Recording recording;
        ProjectMedia media = withPhoneVideo(recording, flag);
        recording.doc->scenes[0].slices = {slice(0, 5000), slice(10'000, 13'000)};
        RenderSession session(recording.doc, std::move(media));
        const auto shape = session.clipShapeAtSource(11'000);
        ASSERT_TRUE(shape);
        if (flag == false) {
            EXPECT_FALSE(shape->device) << "the clip asks for no frame";
            EXPECT_FALSE(session.state(12'900, false).device);
            continue;
        }
        ASSERT_TRUE(shape->device);
        EXPECT_GT(shape->contentSize.height, shape->region.height()) << "the content holds the device around it";

        // While the card still changes shape there is no device art; once it has, the art is there in full
        // and the picture is cut to the opening's shape.
        const FrameState entering = session.state(10'000, false);
        EXPECT_FALSE(entering.device);
        const FrameState arrived = session.state(12'900, false);
        ASSERT_TRUE(arrived.device);
        EXPECT_EQ(arrived.deviceArtOpacity, 1);
        ASSERT_TRUE(arrived.crop01);
        const double cut = arrived.crop01->width * 1600 / (arrived.crop01->height * 900);
        EXPECT_NEAR(cut, shape->device->hole.width() / shape->device->hole.height(), 1e-9);
    }
}

TEST(ClipShapes, LeavingAPhoneClipMorphsOutOfItsOpeningWhileTheArtFades) {
    Recording recording;
    ProjectMedia media = withPhoneVideo(recording, std::nullopt);
    // The phone plays first (output 0...3000), then the recording.
    recording.doc->scenes[0].slices = {slice(10'000, 13'000), slice(0, 5000)};
    RenderSession session(recording.doc, std::move(media));
    ASSERT_TRUE(session.shapeBefore(100) && session.shapeBefore(100)->device);

    const FrameState leaving = session.state(0, false);
    EXPECT_FALSE(leaving.device) << "the recording has no device";
    ASSERT_TRUE(leaving.deviceOverlay);
    EXPECT_EQ(leaving.deviceOverlay->frame.key, session.shapeBefore(100)->device->key);
    EXPECT_GT(leaving.deviceOverlay->opacity, 0.5);
    // The overlay's opening lies on the card.
    ASSERT_TRUE(leaving.zoom);
    const DeviceFrames::Frame& phone = leaving.deviceOverlay->frame;
    const double q = leaving.zoom->screen.width() / phone.hole.width();
    EXPECT_NEAR(leaving.deviceOverlay->rect.minX() + phone.hole.minX() * q, leaving.zoom->screen.minX(), 1e-6);
    EXPECT_NEAR(leaving.deviceOverlay->rect.width(), phone.size.width * q, 1e-6);

    const FrameState settled = session.state(4000, false);
    EXPECT_FALSE(settled.deviceOverlay);
    EXPECT_FALSE(settled.device);
}

TEST(Webcam, FadesOverTheFirst200MsOfASliceThatChangesItsPresence) {
    WithImageClip project;
    RenderSession session(project.doc, project.media());
    EXPECT_TRUE(session.hasWebcam(2000));
    EXPECT_FALSE(session.hasWebcam(11'000)) << "an image clip has no camera video";
    // The clip's slice starts at output 5000: source 10 000 + output time.
    struct Case {
        double source;
        double opacity;
    };
    for (const Case& c : {Case{10'000, 1}, Case{10'050, 1 - 0.25 * 0.25 * 2.5}, Case{10'100, 0.5}, Case{10'200, 0},
                          Case{12'000, 0}, Case{2000, 1}}) {
        EXPECT_DOUBLE_EQ(session.cameraOpacity(c.source), c.opacity) << c.source;
        EXPECT_DOUBLE_EQ(session.state(c.source, false).cameraOpacity, c.opacity) << c.source;
    }
    // Inside the clip the stage is the screen alone, eased from the camera placement over 350 ms.
    const FrameLayout layout = session.layout(1080);
    EXPECT_FALSE(session.geometry(11'000, layout, 0)->camera);
    EXPECT_TRUE(session.geometry(10'100, layout, 0)->camera) << "still easing out";
}

TEST(Covers, OfAClipAreCarriedIntoTheHostFrame) {
    WithImageClip project;
    RenderSession session(project.doc, project.media());
    const CoverPlan plan({faceItem("f", 0, 3000, Rect(0, 0, 100, 100))}, 0, {}, {800, 800});
    session.setAutoCovers(
        CoverPlanSet({{ClosedRange{10'000, 13'000}, false, std::string("I"), AffineTransform::identity(), plan}}));
    const auto covers = session.autoCoverRects(11'000);
    ASSERT_EQ(covers.size(), 1u);
    // Scaled by 900 / 800 and moved to the fitted picture's corner.
    expectRect(covers[0].rect, Rect(350, 0, 112.5, 112.5), "clip cover");
    EXPECT_EQ(covers[0].itemID, "f");
    EXPECT_EQ(covers[0].kind, SensitiveKind::face);

    // Without the clip's media the plan's rectangles come unmapped.
    RenderSession bare(project.doc, project.Recording::media());
    bare.setAutoCovers(session.autoCovers());
    ASSERT_EQ(bare.autoCoverRects(11'000).size(), 1u);
    EXPECT_EQ(bare.autoCoverRects(11'000)[0].rect, Rect(0, 0, 100, 100));
}

}  // namespace
}  // namespace tavrin
