#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "SessionTestSupport.h"
#include "Support/TemporaryDirectory.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::mouse;
using testing::openDocument;
using testing::preparedMedia;
using testing::ProjectPackageBuilder;
using testing::TemporaryDirectory;

// A session over a package with a screen of 60 s, capture bounds when given, and the media sizes given.
struct Host {
    TemporaryDirectory folder;
    fs::path package;
    std::shared_ptr<ProjectDocument> doc;
    std::unique_ptr<RenderSession> session;

    Host(std::optional<Bounds> bounds, Size video, std::optional<Size> camera = std::nullopt,
         const std::function<void(ProjectDocument&)>& edit = {}) {
        ProjectPackageBuilder builder(folder / "Host.tavrin");
        if (bounds) {
            builder.bounds(*bounds);
        }
        package = builder.payload(ProjectPackageBuilder::ownPayload()).build();
        doc = openDocument(package);
        if (edit) {
            edit(*doc);
        }
        session = std::make_unique<RenderSession>(doc, preparedMedia(package, video, camera));
    }
};

TEST(RenderSessionStage, RecordingSizeFollowsTheCaptureBoundsWhenTheyHaveTheVideosShape) {
    struct Case {
        std::optional<Bounds> bounds;
        Size video;
        Size expected;
    };
    const Case cases[] = {
        {Bounds{0, 0, 1440, 900}, {2880, 1800}, {1440, 900}}, {Bounds{0, 0, 1440, 900}, {1920, 1080}, {1920, 1080}},
        {Bounds{0, 0, 0, 900}, {1920, 1080}, {1920, 1080}},   {std::nullopt, {1920, 1080}, {1920, 1080}},
        {Bounds{0, 0, 1440, 900}, {1440, 0}, {1440, 0}},
    };
    for (const Case& c : cases) {
        Host host(c.bounds, c.video);
        EXPECT_EQ(host.session->recordingSize(), c.expected) << c.video.width << "×" << c.video.height;
    }

    Host cropped(Bounds{0, 0, 1440, 900}, {2880, 1800}, std::nullopt, [](ProjectDocument& doc) {
        doc.config.crop.rect01 = {0.1, 0.1, 0.5, 0.5};
    });
    EXPECT_EQ(cropped.session->croppedRecordingSize(), (Size{720, 450}));
    EXPECT_EQ(cropped.session->contentSize(), (Size{720, 450})) << "no device frame for a screen recording";
    EXPECT_FALSE(cropped.session->deviceFrame());
}

TEST(RenderSessionStage, StageInputsFromTheDrawnConfiguration) {
    Host host(std::nullopt, {2880, 1800}, Size{1280, 720});
    ProjectConfig& config = host.doc->config;
    RenderSession& session = *host.session;
    config.styles.screenBorderRadius = 20;
    config.output.paddingRatio01 = 0.1;

    StageLayout::Inputs inputs = session.stageInputs();
    EXPECT_NEAR(inputs.screenRadius, 12.4, 1e-12);
    EXPECT_EQ(inputs.output.paddingRatio01, 0.1);
    EXPECT_EQ(inputs.cameraSourceAspect, 1280.0 / 720);
    EXPECT_EQ(inputs.source, (Size{2880, 1800}));
    EXPECT_FALSE(inputs.cutoutSpan) << "before the cutout analysis";

    session.installCutoutSpan(CutoutSpan{0.2, 0.5});
    EXPECT_EQ(session.stageInputs().cutoutSpan, (CutoutSpan{0.2, 0.5}));
    config.camera.mirror = true;
    EXPECT_EQ(session.stageInputs().cutoutSpan, (CutoutSpan{0.5, 0.8}));
    config.camera.hide = true;
    inputs = session.stageInputs();
    EXPECT_FALSE(inputs.cameraSourceAspect);
    EXPECT_FALSE(inputs.cutoutSpan);
    config.camera.hide = false;

    config.styles.background.type = "none";
    inputs = session.stageInputs();
    EXPECT_EQ(inputs.output.paddingRatio01, 0);
    EXPECT_EQ(inputs.screenRadius, 0);
    EXPECT_EQ(config.output.paddingRatio01, 0.1) << "the stored value stays";

    Host flat(std::nullopt, {1920, 1080}, Size{640, 0});
    EXPECT_EQ(flat.session->stageInputs().cameraSourceAspect, 640);
}

TEST(RenderSessionStage, StageIs1080HighWithTheOutputsAspect) {
    struct Case {
        std::string aspect;
        double width;
    };
    // "auto": the 2880 × 1800 content grown by 0.1 × 1800 on every side is 3240 × 2160.
    for (const Case& c : {Case{"16:9", 1920}, Case{"1", 1080}, Case{"auto", 1620}}) {
        Host host(std::nullopt, {2880, 1800}, std::nullopt, [&](ProjectDocument& doc) {
            doc.config.output.aspectRatio = c.aspect;
            doc.config.output.paddingRatio01 = 0.1;
            doc.config.defaultLayout.type = "camera-overlay";
        });
        EXPECT_EQ(host.session->stage(), Rect(0, 0, c.width, 1080)) << c.aspect;
    }
}

TEST(RenderSessionStage, ZoomInputsCarryTheDrawnConfiguration) {
    Host host(Bounds{0, 0, 1440, 900}, {2880, 1800}, std::nullopt, [](ProjectDocument& doc) {
        doc.config.output.aspectRatio = "16:9";
        doc.config.output.paddingRatio01 = 0.1;
        doc.config.output.avoidEmptyZoomArea = true;
        doc.config.crop.rect01 = {0, 0, 0.5, 1};
        doc.config.zooms.startAnimationEarly = true;
        doc.config.cursor.removeShakeTreshold = 123;
        doc.config.styles.shadow.angle = 30;
    });
    const ZoomMotion::Inputs inputs = host.session->zoomInputs();
    EXPECT_EQ(inputs.sourceSize, (Size{720, 900}));
    EXPECT_EQ(inputs.crop01, Rect(0, 0, 0.5, 1));
    EXPECT_EQ(inputs.videoSize, (Size{2880, 1800}));
    EXPECT_EQ(inputs.paddingRatio, 0.1);
    EXPECT_TRUE(inputs.avoidEmptyZoomArea);
    EXPECT_TRUE(inputs.startAnimationEarly);
    EXPECT_EQ(inputs.removeShakeThreshold, 123);
    EXPECT_EQ(inputs.shadowAngleDeg, 30);
    EXPECT_EQ(inputs.screenSpring, host.doc->config.animations.screenMovementSpring);
    // No camera video, but the camera is not hidden: a camera of the configured aspect, and the zoom area is the
    // stage inset by the padding: m = 1080, s = 900, d = 90.
    const ZoomMotion::LayoutProbe probe = inputs.layoutAt(1000, false);
    EXPECT_TRUE(probe.camera);
    EXPECT_EQ(probe.zoomArea, Rect(90, 90, 1740, 900));

    host.doc->config.camera.hide = true;
    EXPECT_FALSE(host.session->zoomInputs().layoutAt(1000, false).camera);
}

TEST(RenderSessionStage, HostTransformPlacesAnAddedRecordingWhereItsVideoIsDrawn) {
    struct Case {
        std::optional<Bounds> hostBounds;
        Size hostVideo;
        std::optional<Bounds> addedBounds;
        Size addedVideo;
        ClipFit fit;
        std::vector<std::pair<Point, Point>> mapped;
    };
    const Case cases[] = {
        {Bounds{100, 50, 1440, 900},
         {2880, 1800},
         Bounds{0, 0, 1440, 900},
         {2880, 1800},
         ClipFit::fit,
         {{{10, 10}, {110, 60}}}},
        {std::nullopt,
         {1920, 1080},
         std::nullopt,
         {1200, 900},
         ClipFit::fit,
         {{{0, 0}, {240, 0}}, {{1200, 900}, {1680, 1080}}}},
        {std::nullopt, {1920, 1080}, std::nullopt, {1200, 900}, ClipFit::fill, {{{0, 0}, {0, -180}}}},
    };
    for (const Case& c : cases) {
        Host host(c.hostBounds, c.hostVideo);
        RecordingMetadata added;
        if (c.addedBounds) {
            Recorder screen;
            screen.type = "display";
            screen.sessions = std::vector{RecorderSession(1000, 0, 1000)};
            screen.sessions->front().bounds = c.addedBounds;
            added.recorders.push_back(screen);
        }
        RenderSession::AddedInput input{
            ClipSource("C1", ClipSource::Kind::recording, "clip.tavrin", "Clip", 0, 1000, c.fit),
            std::make_shared<ProjectSnapshot>(ProjectSnapshot{"", added, 1000, false}),
            std::make_shared<ProjectMedia>(ProjectMedia("", {}, c.addedVideo)),
            Rect01::full(),
            {},
            {}};
        const AffineTransform transform = host.session->toHost(input);
        for (const auto& [from, to] : c.mapped) {
            const Point p = transform.apply(from);
            EXPECT_NEAR(p.x, to.x, 1e-9);
            EXPECT_NEAR(p.y, to.y, 1e-9);
        }
    }
}

// A host of 60 s over bounds (100, 50, 1440, 900) without camera, and a recording of its own placed at 60 s:
// bounds (0, 0, 1440, 900) and a click at 1 s, its screen starting at process time 10 000 like the host's.
struct HostWithAddedRecording {
    TemporaryDirectory folder;
    fs::path package;
    fs::path addedPackage;
    std::shared_ptr<ProjectDocument> doc;
    ProjectMedia media;

    HostWithAddedRecording() {
        package = ProjectPackageBuilder(folder / "Host.tavrin")
                      .bounds({100, 50, 1440, 900})
                      .moves({mouse("mouseMoved", 500, 400, 400)})
                      .payload(ProjectPackageBuilder::ownPayload(70'000))
                      .build();
        addedPackage = ProjectPackageBuilder(package / "clips" / "Added.tavrin")
                           .screen(10'000)
                           .bounds({0, 0, 1440, 900})
                           .moves({mouse("mouseMoved", 200, 700, 200, "iBeam")})
                           .clicks({mouse("mouseDown", 1000, 720, 225), mouse("mouseUp", 1080, 720, 225)})
                           .payload(ProjectPackageBuilder::ownPayload(10'000))
                           .build();
        doc = openDocument(package);
        doc->sources = {
            ClipSource("REC", ClipSource::Kind::recording, "clips/Added.tavrin", "Added", 60'000, 10'000, ClipFit::fit),
            ClipSource("IMG", ClipSource::Kind::image, "clips/still.png", "Still", 70'000, 5000, ClipFit::fit)};
        media = preparedMedia(package, {2880, 1800});
        const ProjectDocument added = ProjectDocument::open(addedPackage);
        media.sources.emplace(
            "REC", SourceMedia(SourceMedia::Recording{
                       std::make_shared<ProjectMedia>(preparedMedia(addedPackage, {2880, 1800})), Rect01::full(),
                       std::make_shared<ProjectSnapshot>(ProjectSnapshot::of(added))}));
        media.sources.emplace("IMG", SourceMedia(SourceMedia::Image{package / "clips" / "still.png", {800, 600}}));
    }
};

TEST(RenderSessionStage, AddedRecordingDrivesCursorClicksAndZoomsWhileItPlays) {
    HostWithAddedRecording project;
    RenderSession session(project.doc, project.media);

    ASSERT_EQ(session.addedInputs().size(), 1u) << "an image clip brings no input";
    const RenderSession::AddedInput& added = session.addedInputs()[0];
    EXPECT_EQ(added.source.id, "REC");
    EXPECT_EQ(added.mouse.size(), 3u);

    // Onto the host's process clock: 11 000 − 10 000 + (60 000 + 10 000); into its screen space: +(100, 50).
    const std::vector<MouseEvent> events = session.addedMouseEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].type, "mouseDown");
    EXPECT_EQ(events[1].processTimeMs, 71'000);
    EXPECT_EQ(events[1].x, 820);
    EXPECT_EQ(events[1].y, 275);

    const auto tracks = session.tracks();
    ASSERT_EQ(tracks->addedClicks.size(), 1u);
    EXPECT_EQ(tracks->addedClicks[0].ms, 61'000);
    EXPECT_EQ(tracks->addedClicks[0].position, (Point{0.5, 0.25}));

    const CursorInput merged = session.mergedCursorInput();
    ASSERT_EQ(merged.clicks.size(), 2u);
    EXPECT_EQ(merged.clicks[0].t, 61'000);
    EXPECT_EQ(merged.clicks[0].x, 820);
    EXPECT_EQ(tracks->cursorMotion->inputs().input, merged);

    // Focus events: the host's move, then the added events on the source axis, from the crop's corner.
    const std::vector<FocusEvent> focus = session.focusEvents();
    ASSERT_EQ(focus.size(), 4u);
    EXPECT_EQ(focus[0], (FocusEvent{500, 300, 350, "mouseMoved"}));
    EXPECT_EQ(focus[2], (FocusEvent{61'000, 720, 225, "mouseDown"}));
    EXPECT_TRUE(session.usesAutomaticZooms());

    // Without a camera anywhere, the host span and both clips show the screen alone.
    const ZoomMotion::Inputs inputs = session.zoomInputs();
    for (const double t : {1000.0, 65'000.0, 72'000.0}) {
        EXPECT_FALSE(inputs.layoutAt(t, false).camera) << t;
    }
    EXPECT_TRUE(inputs.layoutAt(80'000, false).camera) << "outside every span the configured camera is laid out";

    // A clip added after the session was built reaches only a new session.
    project.doc->sources.push_back(
        ClipSource("REC2", ClipSource::Kind::recording, "clips/Added.tavrin", "Again", 80'000, 10'000, ClipFit::fit));
    EXPECT_EQ(session.addedInputs().size(), 1u);
}

TEST(RenderSessionStage, HostWithoutInputLogsFollowsNoClicksOfAddedRecordings) {
    HostWithAddedRecording project;
    fs::remove(project.package / "recording" / "metadata.json");
    ProjectPackageBuilder(project.package).bounds({100, 50, 1440, 900}).build();
    auto doc = openDocument(project.package);
    doc->sources = project.doc->sources;
    RenderSession session(doc, project.media);
    EXPECT_TRUE(session.focusEvents().empty()) << "no input recorder in the host";
    EXPECT_FALSE(session.usesAutomaticZooms());
    EXPECT_EQ(session.tracks()->addedClicks.size(), 1u) << "the click effect still shows the added clicks";
    EXPECT_FALSE(session.tracks()->cursorMotion->inputs().drawsCursor) << "the host has no cursor events";
}

TEST(RenderSessionStage, ExternalDeviceGetsTheMatchingDeviceFrameAndNoAutomaticZooms) {
    TemporaryDirectory folder;
    // The shipped catalogue's "Phone" has a 393 × 852 screen.
    const fs::path package = ProjectPackageBuilder(folder / "Phone.tavrin")
                                 .screen(10'000, "externalDevice")
                                 .bounds({0, 0, 393, 852})
                                 .clicksAt({1000})
                                 .payload(ProjectPackageBuilder::ownPayload(10'000))
                                 .build();
    auto doc = openDocument(package);
    RenderSession session(doc, preparedMedia(package, {1179, 2556}));
    EXPECT_EQ(session.recordingSize(), (Size{393, 852}));
    EXPECT_EQ(session.autoFrameKey(), "Phone Graphite");
    const auto frame = session.deviceFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->key, "Phone Graphite");
    const Size content = session.contentSize();
    EXPECT_NEAR(content.width, frame->size.width * 393 / frame->hole.width(), 1e-9);
    EXPECT_NEAR(content.height, frame->size.height * 393 / frame->hole.width(), 1e-9);
    EXPECT_EQ(session.stageInputs().source, content);

    EXPECT_FALSE(session.usesAutomaticZooms());
    EXPECT_TRUE(session.zoomInputs().events.empty());
    EXPECT_FALSE(session.tracks()->cursorMotion->inputs().drawsCursor);

    // The automatic key is fixed by its first read; a chosen key wins; the switch turns the frame off.
    doc->config.crop.rect01 = {0, 0, 1, 0.5};
    EXPECT_EQ(session.autoFrameKey(), "Phone Graphite");
    doc->config.device.frameKey = Nullable<std::string>(std::string("Tablet Silver"));
    ASSERT_TRUE(session.deviceFrame());
    EXPECT_EQ(session.deviceFrame()->key, "Tablet Silver");
    doc->config.device.enableMockup = false;
    EXPECT_FALSE(session.deviceFrame());
    EXPECT_EQ(session.contentSize(), (Size{393, 426}));
}

}  // namespace
}  // namespace tavrin
