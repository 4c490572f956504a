#include <gtest/gtest.h>

#include <filesystem>

#include "SessionTestSupport.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Captions/TranscriptFile.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::cursorInfo;
using testing::keyDown;
using testing::mouse;
using testing::openDocument;
using testing::payloadWith;
using testing::preparedMedia;
using testing::ProjectPackageBuilder;
using testing::TemporaryDirectory;

ZoomRange zoomRange(std::string id, std::string type, double start, double end, double level = 2) {
    ZoomRange zoom;
    zoom.id = std::move(id);
    zoom.type = std::move(type);
    zoom.zoom = level;
    zoom.manualTargetPoint = {0.3, 0.3};
    zoom.sourceStartMs = start;
    zoom.sourceEndMs = end;
    return zoom;
}

SceneLayout namedLayout(std::string type, double start, double end) {
    SceneLayout layout;
    layout.id = type;
    layout.type = std::move(type);
    layout.sourceStartMs = start;
    layout.sourceEndMs = end;
    return layout;
}

void expectPoint(Point actual, Point expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
}

// A host recording of 20 s over a 1440 × 900 display, filmed at 2880 × 1800 with a 1280 × 720 camera: pointer
// moves, one click at 6 s, a shortcut at 3 s, two recorded cursors and the windows of an applications take.
struct HostRecording {
    TemporaryDirectory folder;
    fs::path package;
    std::shared_ptr<ProjectDocument> doc;

    HostRecording() {
        package =
            ProjectPackageBuilder(folder / "Host.tavrin")
                .screen(20'000)
                .bounds({0, 0, 1440, 900})
                .moves({mouse("mouseMoved", 500, 720, 450), mouse("mouseMoved", 1500, 360, 225, "iBeam"),
                        mouse("mouseMoved", 9000, 360, 675)})
                .clicks({mouse("mouseDown", 6000, 720, 225), mouse("mouseUp", 6080, 720, 225)})
                .keys({keyDown(3000, "c", {"command"}), keyDown(4000, "a")})
                .cursors({cursorInfo("arrow"), cursorInfo("iBeam")})
                .file(
                    "take_windows.json",
                    R"({"radii":{"7":12},"samples":[{"ms":0,"windows":[{"height":450,"id":7,"width":720,"x":144,"y":90}]}],"version":1})")
                .payload(payloadWith(20'000, {{{"config", "output", "aspectRatio"}, JSONTree("16:9")},
                                              {{"config", "captions", "enableShortcuts"}, JSONTree(true)}}))
                .build();
        doc = openDocument(package);
        ProjectScene& scene = doc->scenes[0];
        scene.zooms.push_back(zoomRange("Z1", "follow-click-groups", 5000, 8000));
        scene.layouts = {namedLayout("split-screen", 10'000, 13'000), namedLayout("fullscreen-camera", 13'000, 15'000)};
    }

    ProjectMedia media() const { return preparedMedia(package, {2880, 1800}, Size{1280, 720}); }
};

TEST(RenderSession, HostRecordingBuildsEveryTrackFromItsSideFiles) {
    HostRecording host;
    RenderSession session(host.doc, host.media());
    const auto tracks = session.tracks();

    EXPECT_EQ(session.sceneIndex(), 0);
    EXPECT_TRUE(session.motionBlurEnabled());
    ASSERT_EQ(session.cursorInfos().size(), 2u);
    EXPECT_TRUE(session.cursorInfos().contains("iBeam"));
    ASSERT_TRUE(session.takeWindows());
    EXPECT_EQ(session.takeWindows()->shapesAtMs(100, {1440, 900}),
              (std::vector<TakeWindows::Shape>{{Rect(0.1, 0.1, 0.5, 0.5), 12.0 / 1440}}));

    // The capture bounds have the video's shape: the recording is measured in its points.
    EXPECT_EQ(session.recordingSize(), (Size{1440, 900}));
    EXPECT_EQ(session.contentSize(), (Size{1440, 900}));
    EXPECT_EQ(session.stage(), Rect(0, 0, 1920, 1080));

    // Cursor track: events on the screen session's clock, positions over the capture bounds.
    ASSERT_TRUE(tracks->cursorTrack);
    ASSERT_EQ(tracks->cursorTrack->clicks.size(), 1u);
    EXPECT_EQ(tracks->cursorTrack->clicks[0].ms, 6000);
    expectPoint(tracks->cursorTrack->clicks[0].position, {0.5, 0.25}, "click");
    const CursorSample atRest = tracks->cursorTrack->raw.valueAt(1600);
    expectPoint(atRest.position, {0.25, 0.25}, "cursor sample");
    EXPECT_EQ(atRest.cursorId, "iBeam");

    // Focus events: every mouse event in time order, from the crop's corner.
    const std::vector<FocusEvent> focus = session.focusEvents();
    ASSERT_EQ(focus.size(), 5u);
    EXPECT_EQ(focus[0], (FocusEvent{500, 720, 450, "mouseMoved"}));
    EXPECT_EQ(focus[2], (FocusEvent{6000, 720, 225, "mouseDown"}));
    EXPECT_EQ(focus[4], (FocusEvent{9000, 360, 675, "mouseMoved"}));
    EXPECT_TRUE(session.usesAutomaticZooms());
    EXPECT_EQ(session.renderedZooms()[0].type, "follow-click-groups");

    // The automatic zoom looks at the click it holds, and the camera follows it in and out.
    ASSERT_TRUE(tracks->zoomMotion);
    const ZoomRange& zoom = tracks->zoomMotion->inputs().zooms.at(0);
    const auto looked = tracks->zoomMotion->point(zoom, 6500);
    ASSERT_TRUE(looked);
    expectPoint(*looked, {0.5, 0.25}, "zoom point");
    EXPECT_EQ(tracks->cameraTrack->track.valueAt(1000).scale, 1);
    EXPECT_GT(tracks->cameraTrack->track.valueAt(7500).scale, 1.5);
    EXPECT_GT(tracks->cameraTrack->track.valueAt(7500).zoomed, 0.9);
    EXPECT_LT(tracks->cameraTrack->track.valueAt(19'000).scale, 1.01);

    // Key caps: the shortcut, not the typed letter, on the screen session's clock.
    ASSERT_TRUE(tracks->keystrokes);
    ASSERT_EQ(tracks->keystrokes->presses.size(), 1u);
    EXPECT_EQ(tracks->keystrokes->presses[0].keys, (std::vector<std::string>{"⌘", "C"}));
    EXPECT_EQ(tracks->keystrokes->presses[0].firstKeyDownMs, 3000);

    ASSERT_TRUE(tracks->cursorLookup);
    EXPECT_FALSE(tracks->cursorLookup->isEmpty());
    ASSERT_TRUE(tracks->cursorMotion);
    EXPECT_TRUE(tracks->cursorMotion->inputs().drawsCursor);
    EXPECT_EQ(tracks->cursorMotion->inputs().cropSize, (Size{1440, 900}));
    EXPECT_TRUE(tracks->addedClicks.empty());
    EXPECT_FALSE(tracks->captions) << "no transcript";
    EXPECT_EQ(tracks->timeline->durationMs(), 20'000);
}

TEST(RenderSession, LayoutLookupFollowsTheSceneLayouts) {
    HostRecording host;
    RenderSession session(host.doc, host.media());
    const ZoomMotion::Inputs inputs = session.zoomInputs();
    EXPECT_EQ(inputs.stage, Rect(0, 0, 1920, 1080));
    EXPECT_TRUE(inputs.mouseSpringEnabled);
    EXPECT_EQ(inputs.fps, 60);
    EXPECT_EQ(inputs.sourceSize, (Size{1440, 900}));

    const auto probe = [&](double t, bool zoomed) { return inputs.layoutAt(t, zoomed); };
    auto same = [](const ZoomMotion::LayoutProbe& a, const ZoomMotion::LayoutProbe& b) {
        return a.screen == b.screen && a.zoomArea == b.zoomArea && a.camera == b.camera;
    };
    // The host has a camera and no clips: a camera everywhere.
    EXPECT_TRUE(probe(1000, false).camera);
    // A split screen turns its camera into a small one over the screen while zoomed; other layouts don't.
    EXPECT_FALSE(same(probe(11'000, false), probe(11'000, true)));
    EXPECT_TRUE(same(probe(1000, false), probe(1000, true)));
    // A full-screen camera takes the layout of its neighbour: before its midpoint the one before it.
    EXPECT_TRUE(same(probe(13'500, false), probe(12'500, false)));
    EXPECT_TRUE(same(probe(14'000, false), probe(16'000, false)));
    EXPECT_FALSE(same(probe(13'500, false), probe(14'000, false)));

    const auto range = inputs.layoutRangeAt(14'000);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->type, "fullscreen-camera");
    EXPECT_EQ(range->start, 13'000);
    EXPECT_EQ(range->end, 15'000);
    EXPECT_FALSE(inputs.layoutRangeAt(15'000)) << "a layout's end is not inside it";
}

TEST(RenderSession, PackageWithoutSideFilesBuildsEmptyTracks) {
    TemporaryDirectory folder;
    const fs::path package =
        ProjectPackageBuilder(folder / "Bare.tavrin")
            .screen(10'000)
            .payload(payloadWith(10'000, {{{"config", "captions", "enableShortcuts"}, JSONTree(true)}}))
            .build();
    auto doc = openDocument(package);
    doc->scenes[0].zooms.push_back(zoomRange("Z1", "follow-click-groups", 1000, 3000));
    RenderSession session(doc, preparedMedia(package, {1920, 1080}));
    const auto tracks = session.tracks();

    EXPECT_TRUE(session.cursorInfos().empty());
    EXPECT_FALSE(session.takeWindows());
    EXPECT_FALSE(tracks->cursorTrack);
    EXPECT_TRUE(session.focusEvents().empty());
    EXPECT_FALSE(session.usesAutomaticZooms());
    EXPECT_EQ(session.renderedZooms()[0].type, "manual");
    EXPECT_EQ(tracks->zoomMotion->inputs().zooms[0].type, "manual");
    EXPECT_EQ(doc->scenes[0].zooms[0].type, "follow-click-groups") << "the document keeps its zooms";
    EXPECT_TRUE(tracks->zoomMotion->inputs().events.empty());
    ASSERT_TRUE(tracks->keystrokes) << "key caps are on: a track without presses";
    EXPECT_TRUE(tracks->keystrokes->presses.empty());
    EXPECT_FALSE(tracks->captions);
    EXPECT_TRUE(tracks->maskMotions.empty());
    EXPECT_FALSE(tracks->cursorMotion->inputs().drawsCursor);
    EXPECT_TRUE(session.addedInputs().empty());
    EXPECT_EQ(session.mergedCursorInput(), session.cursorInput());
    EXPECT_TRUE(session.addedMouseEvents().empty());
    // Every track answers at any time.
    EXPECT_EQ(tracks->cameraTrack->track.valueAt(-50).scale, 1);
    EXPECT_EQ(tracks->zoomMotion->frameAtPlayback(1e9), tracks->zoomMotion->frames().back());
    EXPECT_FALSE(tracks->keystrokes->visibleAt(5000));
}

TEST(RenderSession, BrokenOrForeignSideFilesAreLeftOut) {
    TemporaryDirectory folder;
    // Logs named outside the recording folder, with valid records there.
    folder.write("outside-clicks.json", R"([{"type":"mouseDown","x":1,"y":1,"processTimeMs":11000}])");
    folder.write("outside-keys.json",
                 R"([{"type":"keyDown","character":"c","processTimeMs":11000,"activeModifiers":["command"]}])");
    folder.write("outside-cursors.json",
                 R"([{"id":"arrow","hotSpot":{"x":1,"y":1},"standardSize":{"width":9,"height":9}}])");
    const fs::path escaping =
        ProjectPackageBuilder(folder / "Escaping.tavrin")
            .moves({}, "linked.json")
            .clicks({}, "../../outside-clicks.json")
            .keys({}, "../../outside-keys.json")
            .cursors({}, "../../outside-cursors.json")
            .file("take_windows.json", R"({"radii":{},"samples":[],"version":2})")
            .payload(payloadWith(60'000, {{{"config", "captions", "enableShortcuts"}, JSONTree(true)}}))
            .build();
    // A log inside the folder that is a link to one outside it.
    fs::remove(escaping / "recording" / "linked.json");
    fs::create_symlink(folder / "outside-clicks.json", escaping / "recording" / "linked.json");
    {
        RenderSession session(openDocument(escaping), preparedMedia(escaping, {1920, 1080}));
        EXPECT_FALSE(session.tracks()->cursorTrack);
        EXPECT_TRUE(session.cursorInput().events.empty());
        EXPECT_TRUE(session.focusEvents().empty());
        EXPECT_TRUE(session.cursorInput().clicks.empty());
        EXPECT_TRUE(session.tracks()->keystrokes->presses.empty());
        EXPECT_TRUE(session.cursorInfos().empty());
        EXPECT_FALSE(session.takeWindows()) << "version 2";
    }

    // Unreadable cursor records, a missing moves log beside good clicks, and no capture bounds.
    const fs::path broken = ProjectPackageBuilder(folder / "Broken.tavrin")
                                .moves({mouse("mouseMoved", 100, 10, 10)}, "gone.json")
                                .clicks({mouse("mouseDown", 2000, 960, 540), mouse("mouseUp", 2080, 960, 540)})
                                .cursors({cursorInfo("arrow")})
                                .file("recording/cursors.json", "[{not json")
                                .file("take_windows.json", R"({"radii":{"abc":3,"+7":5},"samples":[],"version":1})")
                                .payload(ProjectPackageBuilder::ownPayload())
                                .build();
    fs::remove(broken / "recording" / "gone.json");
    {
        RenderSession session(openDocument(broken), preparedMedia(broken, {1280, 720}));
        EXPECT_TRUE(session.cursorInfos().empty());
        const auto track = session.tracks()->cursorTrack;
        ASSERT_TRUE(track) << "built from the clicks alone";
        ASSERT_EQ(track->clicks.size(), 1u);
        expectPoint(track->clicks[0].position, {0.5, 0.5}, "1920 × 1080 without bounds");
        ASSERT_TRUE(session.takeWindows());
        EXPECT_EQ(session.takeWindows()->radii, (std::map<std::uint32_t, double>{{7, 5}}));
    }

    // A cursor recorded twice: the later record stands.
    const fs::path twice = ProjectPackageBuilder(folder / "Twice.tavrin")
                               .cursors({cursorInfo("arrow", 4), cursorInfo("arrow", 9)})
                               .payload(ProjectPackageBuilder::ownPayload())
                               .build();
    RenderSession session(openDocument(twice), preparedMedia(twice, {1920, 1080}));
    ASSERT_EQ(session.cursorInfos().size(), 1u);
    EXPECT_EQ(session.cursorInfos().at("arrow").hotSpot.x, 9);
}

TEST(RenderSession, FocusEventsAreMeasuredFromTheCropCorner) {
    TemporaryDirectory folder;
    const fs::path package =
        ProjectPackageBuilder(folder / "Crop.tavrin")
            .bounds({100, 200, 1000, 800})
            .clicks({mouse("mouseDown", -300, 400, 700), mouse("mouseMoved", 500, 400, 700),
                     mouse("mouseDown", 500, 400, 700)})
            .payload(payloadWith(60'000, {{{"config", "crop", "rect01"},
                                           JSONTree::parse(R"({"x":0.25,"y":0.5,"width":0.5,"height":0.5})")}}))
            .build();
    RenderSession session(openDocument(package), preparedMedia(package, {2000, 1600}));
    EXPECT_EQ(session.focusEvents(),
              (std::vector<FocusEvent>{
                  {-300, 50, 100, "mouseDown"}, {500, 50, 100, "mouseMoved"}, {500, 50, 100, "mouseDown"}}));
    EXPECT_EQ(session.croppedRecordingSize(), (Size{500, 400}));
    const CursorMotion::Inputs& cursor = session.tracks()->cursorMotion->inputs();
    expectPoint(cursor.cropOrigin, {350, 600}, "crop origin");
    EXPECT_EQ(cursor.cropSize, (Size{500, 400}));
}

TEST(RenderSession, DedaruvividaProjectBuildsItsTracks) {
    TemporaryDirectory folder;
    const fs::path package = ProjectPackageBuilder(folder / "Old.dedaruvivida")
                                 .screen(4000)
                                 .clicksAt({1000})
                                 .payload(JSONTree::object())
                                 .build();
    RenderSession session(openDocument(package), preparedMedia(package, {1920, 1080}));
    EXPECT_EQ(session.tracks()->timeline->durationMs(), 4000);
    ASSERT_TRUE(session.tracks()->cursorTrack);
    EXPECT_EQ(session.tracks()->cursorTrack->clicks[0].ms, 1000);
    EXPECT_TRUE(session.usesAutomaticZooms());
}

TEST(RenderSession, EachEditRebuildsWhatItNames) {
    HostRecording host;
    RenderSession session(host.doc, host.media());
    const auto before = session.tracks();

    // A drag: the timeline and masks only.
    host.doc->scenes[0].slices[0].sourceEndMs = 10'000;
    session.rebuildTimeline();
    auto after = session.tracks();
    EXPECT_EQ(after->timeline->durationMs(), 10'000);
    EXPECT_EQ(after->zoomMotion, before->zoomMotion);
    EXPECT_EQ(after->cameraTrack, before->cameraTrack);
    EXPECT_EQ(after->cursorMotion, before->cursorMotion);
    EXPECT_EQ(after->keystrokes, before->keystrokes);

    // The end of the drag: the motion, but neither the cursor track nor the key caps.
    session.rebuildMotion(false);
    auto motion = session.tracks();
    EXPECT_NE(motion->zoomMotion, before->zoomMotion);
    EXPECT_NE(motion->cameraTrack, before->cameraTrack);
    EXPECT_NE(motion->cursorMotion, before->cursorMotion);
    EXPECT_EQ(motion->cursorLookup, before->cursorLookup) << "the cursor set did not change";
    EXPECT_EQ(motion->cursorTrack, before->cursorTrack);
    EXPECT_EQ(motion->keystrokes, before->keystrokes);
    EXPECT_EQ(motion->zoomMotion->inputs().timeline.durationMs(), 10'000);

    // A new mouse spring reloads the cursor track; a new cursor set rebuilds the lookup.
    host.doc->config.animations.mouseMovementSpring = Nullable<SpringConfig>(std::nullopt);
    host.doc->config.cursor.set.variants = std::map<std::string, std::string>{{"pointer", "pointer-2"}};
    session.rebuildMotion(true);
    auto spring = session.tracks();
    EXPECT_NE(spring->cursorTrack, before->cursorTrack);
    EXPECT_NE(spring->cursorLookup, before->cursorLookup);
    EXPECT_EQ(spring->keystrokes, before->keystrokes);

    // Key-cap settings: the key caps only, from the events already read.
    fs::remove(host.package / "recording" / ProjectPackageBuilder::keysFile);
    host.doc->config.captions.showShortcutsWithSingleLetters = true;
    session.reloadKeystrokes();
    auto keys = session.tracks();
    EXPECT_EQ(keys->zoomMotion, spring->zoomMotion);
    ASSERT_EQ(keys->keystrokes->presses.size(), 2u) << "the plain letter now shows";
    host.doc->config.captions.enableShortcuts = false;
    session.reloadKeystrokes();
    EXPECT_FALSE(session.tracks()->keystrokes);

    // Setting the scene index or the motion blur switch rebuilds nothing.
    const auto settled = session.tracks();
    session.setSceneIndex(0);
    session.setMotionBlurEnabled(false);
    EXPECT_EQ(session.tracks(), settled);
    EXPECT_THROW(session.setSceneIndex(1), std::out_of_range);

    session.setAutoCovers(CoverPlanSet());
    EXPECT_TRUE(session.autoCovers());
    session.setAutoCovers(std::nullopt);
    EXPECT_FALSE(session.autoCovers());
}

TEST(RenderSession, AnExportKeepsTheTracksItTookWhateverIsRebuilt) {
    HostRecording host;
    RenderSession session(host.doc, host.media());
    const std::shared_ptr<const RenderSession::Tracks> held = session.tracks();
    const CameraSample cameraBefore = held->cameraTrack->track.valueAt(7500);
    const ZoomFrame zoomBefore = held->zoomMotion->frameAtPlayback(7500);

    host.doc->scenes[0].zooms.clear();
    host.doc->scenes[0].slices[0].sourceEndMs = 5000;
    session.rebuildMotion(true);

    EXPECT_NE(session.tracks(), held);
    EXPECT_EQ(session.tracks()->timeline->durationMs(), 5000);
    EXPECT_EQ(held->timeline->durationMs(), 20'000);
    EXPECT_EQ(held->cameraTrack->track.valueAt(7500), cameraBefore);
    EXPECT_EQ(held->zoomMotion->frameAtPlayback(7500), zoomBefore);
    EXPECT_EQ(held->zoomMotion->inputs().zooms.size(), 1u);
    EXPECT_EQ(session.tracks()->cameraTrack->track.valueAt(7500).scale, 1);
}

TEST(RenderSession, CaptionsShowTheVisibleWordsOfTheTranscript) {
    HostRecording host;
    RenderSession session(host.doc, host.media());
    auto word = [](double start, double end, std::string text, bool hidden = false) {
        TranscriptWord w;
        w.startMs = start;
        w.endMs = end;
        w.text = std::move(text);
        if (hidden) {
            w.isHidden = true;
        }
        return w;
    };
    const ProjectTranscript transcript({TranscriptFile(
        0, {word(1000, 1300, "Hello"), word(1300, 1600, "there", true), word(30'000, 30'300, "unplayed")},
        TranscriptGenerator::system("en_US"), ISODate::distantPast())});
    session.setTranscript(transcript);
    auto captions = session.tracks()->captions;
    ASSERT_TRUE(captions);
    ASSERT_EQ(captions->lines().size(), 1u);
    ASSERT_EQ(captions->lines()[0].words.size(), 1u) << "hidden and unplayed words are left out";
    EXPECT_EQ(captions->lines()[0].words[0].text, "Hello");
    EXPECT_TRUE(captions->frame(1100));

    host.doc->config.captions.enableTranscript = false;
    session.reloadCaptions();
    EXPECT_FALSE(session.tracks()->captions);
    host.doc->config.captions.enableTranscript = true;
    session.setTranscript(ProjectTranscript({TranscriptFile(
        0, {word(1000, 1300, "gone", true)}, TranscriptGenerator::system("en_US"), ISODate::distantPast())}));
    EXPECT_FALSE(session.tracks()->captions) << "no line";
}

TEST(RenderSession, MasksGoIntoLanesLaidOutInTheRecordingSize) {
    HostRecording host;
    auto mask = [](std::string id, double start, double end) {
        SceneMask m;
        m.id = std::move(id);
        m.sourceStartMs = start;
        m.sourceEndMs = end;
        m.bounds = {RecordingRect(0.1, 0.1, 0.2, 0.2)};
        return m;
    };
    host.doc->scenes[0].masks = {mask("M3", 6000, 7000), mask("M1", 1000, 3000), mask("M2", 2000, 4000)};
    RenderSession session(host.doc, host.media());
    const auto& motions = session.tracks()->maskMotions;
    ASSERT_EQ(motions.size(), 2u);
    for (const auto& motion : motions) {
        EXPECT_EQ(motion->frames().size() % static_cast<std::size_t>(motion->boxCount()), 0u);
        EXPECT_GE(motion->frames().size(), 20'000u * 60 / 1000);
    }
}

TEST(RenderSession, CrossfadeAddsAWeightedPictureAndClamps) {
    TemporaryDirectory folder;
    const fs::path package =
        ProjectPackageBuilder(folder / "Fade.tavrin").payload(ProjectPackageBuilder::ownPayload()).build();
    RenderSession session(openDocument(package), preparedMedia(package, {1920, 1080}));
    // The default compositor is made on first use, with its own GPU context.
    GPURenderer& renderer = session.compositor().renderer();
    const Rect pixel(0, 0, 1, 1);
    auto colour = [&](float r, float g, float b, float a) { return GPUImage::color({r, g, b, a}).cropped(pixel); };

    struct Case {
        double weight;
        GPUImage image;
        GPUImage sum;
        std::array<float, 4> expected;  // linear, premultiplied
    };
    const Case cases[] = {
        {1, colour(0.3f, 0.2f, 0.1f, 0.5f), colour(0.1f, 0.1f, 0.1f, 0.5f), {0.4f, 0.3f, 0.2f, 1}},
        {1.5, colour(0.3f, 0.2f, 0.1f, 0.5f), colour(0.1f, 0.1f, 0.1f, 0.5f), {0.4f, 0.3f, 0.2f, 1}},
        {0.5, colour(0.3f, 0.2f, 0.1f, 0.5f), colour(0.1f, 0.1f, 0.1f, 0.5f), {0.25f, 0.2f, 0.15f, 1}},
        {0, colour(0.3f, 0.2f, 0.1f, 0.5f), colour(0.1f, 0.1f, 0.1f, 0.25f), {0.1f, 0.1f, 0.1f, 0.75f}},
        {1, colour(0.8f, 0.8f, 0.8f, 0.8f), colour(0.8f, 0.8f, 0.8f, 0.8f), {1, 1, 1, 1}},
        // Opaque pictures, as a crossfade adds them: the colours add up, they are not averaged.
        {0.25, colour(0, 0, 1, 1), colour(0.2f, 0.2f, 0.2f, 1), {0.2f, 0.2f, 0.45f, 1}},
        {0.75, colour(0.6f, 0.4f, 0.8f, 1), colour(0.2f, 0.2f, 0.2f, 1), {0.65f, 0.5f, 0.8f, 1}},
    };
    for (const Case& c : cases) {
        const std::vector<float> out = renderer.readLinear(RenderSession::add(c.image, c.weight, c.sum), pixel);
        ASSERT_EQ(out.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(out[i], c.expected[i], 2e-3) << "weight " << c.weight << ", channel " << i;
        }
    }
}

}  // namespace
}  // namespace tavrin
