#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QImageReader>

#include <cmath>
#include <fstream>

#include <sys/stat.h>

#include "SessionTestSupport.h"
#include "Support/MovieBuilder.h"
#include "Support/RecordingPackageBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Render/GPU/GPURenderer.h"
#include "TavrinCore/Session/ProjectPreview.h"
#include "TavrinCore/Session/RenderSession.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::MovieSpec;
using testing::RecordingPackageBuilder;
using testing::TemporaryDirectory;

constexpr int screenFrames = 60;  // 2 s at 30 fps

// A take of 2 s: a 320 × 180 screen whose frames show their index, a 160 × 120 magenta camera and a click at
// 0.5 s, saved with a red background, no shadow, a 16:9 output and the camera overlaid.
fs::path buildTake(const fs::path& folder) {
    MovieSpec screen = testing::pictureSpec(screenFrames);
    screen.width = 320;
    screen.height = 180;
    screen.keyframeInterval = 15;
    MovieSpec camera = testing::pictureSpec(screenFrames);
    camera.width = 160;
    camera.height = 120;
    camera.picture = [](int) {
        QImage picture(16, 12, QImage::Format_RGB32);
        picture.fill(QColor(255, 0, 255));
        return picture;
    };
    const fs::path package =
        RecordingPackageBuilder(folder / "Take.tavrin").screen(screen).camera(camera).clicksAt({500}).build();
    ProjectDocument document = ProjectDocument::open(package);
    document.config.styles.background.type = "color";
    document.config.styles.background.color = "#ff0000";
    document.config.styles.shadow.intensity = 0;
    document.config.output.aspectRatio = "16:9";
    document.config.defaultLayout.type = "camera-overlay";
    document.config.animations.motionBlurAmount = 0;
    document.save();
    return package;
}

struct Take {
    TemporaryDirectory folder;
    fs::path package = buildTake(folder.path());
    std::shared_ptr<ProjectDocument> doc = std::make_shared<ProjectDocument>(ProjectDocument::open(package));

    std::unique_ptr<RenderSession> session() const {
        return std::make_unique<RenderSession>(doc, ProjectMedia::prepare(*doc, true));
    }
};

QColor at(const QImage& image, Point p) {
    return image.pixelColor(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

bool isBackground(const QColor& c) {
    return c.red() > 230 && c.green() < 25 && c.blue() < 25;
}

bool isScreen(const QColor& c) {
    // The index blocks: black or white, grey in between at block edges.
    return std::abs(c.red() - c.green()) < 30 && std::abs(c.green() - c.blue()) < 30;
}

// A zoom frame's screen, from stage units onto the canvas.
Rect onCanvas(const Rect& stageRect, const FrameState& state, const FrameLayout& layout) {
    const double k = layout.canvas.height / 1080;
    const double ox = (layout.canvas.width - state.zoomStageWidth * k) / 2;
    return Rect(stageRect.minX() * k + ox, stageRect.minY() * k, stageRect.width() * k, stageRect.height() * k);
}

TEST(SourceFrames, DecodeTheFrameShownAtATimeAndClampAtTheEnd) {
    Take take;
    auto session = take.session();
    for (const double t : {0.0, 340.0, 1000.0, 1210.0, 500.0}) {
        const QImage picture = session->sourceImage(t);
        ASSERT_FALSE(picture.isNull()) << t;
        const int index = testing::frameIndexFromPixels(
            picture.width(), picture.height(), [&](int x, int y) { return qGray(picture.pixel(x, y)); });
        EXPECT_EQ(index, static_cast<int>(std::floor(t * 30 / 1000 + 1e-9))) << t;
    }

    // Past the end: the last frame, and the time it really shows.
    const auto shown = session->sourceFrameShown(5000);
    EXPECT_NEAR(shown.shownMs, 2000 - 1000.0 / 60, 1e-9);
    const QImage last = session->compositor().renderer().readImage(shown.image, Rect(0, 0, 320, 180));
    EXPECT_EQ(testing::frameIndexFromPixels(320, 180, [&](int x, int y) { return qGray(last.pixel(x, y)); }),
              screenFrames - 1);

    // A frozen slice shows its freeze frame; camera frames come from the camera's movie.
    take.doc->scenes[0].slices[0].freezeAtMs = 1000;
    session->rebuildTimeline();
    const QImage frozen = session->compositor().renderer().readImage(session->sourceFrame(300), Rect(0, 0, 320, 180));
    EXPECT_EQ(testing::frameIndexFromPixels(320, 180, [&](int x, int y) { return qGray(frozen.pixel(x, y)); }), 30);
    const GPUImage camera = session->cameraFrame(300);
    ASSERT_FALSE(camera.isEmpty());
    const QImage cameraPicture = session->compositor().renderer().readImage(camera, Rect(0, 0, 160, 120));
    const QColor middle = cameraPicture.pixelColor(80, 60);
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.green(), 60);
    EXPECT_GT(middle.blue(), 200);
}

TEST(Stills, PutScreenCameraCursorAndZoomWhereTheFrameStateSays) {
    Take take;
    auto session = take.session();
    const FrameLayout layout = session->layout(360);
    EXPECT_EQ(layout.canvas, (Size{640, 360}));

    // At rest.
    const QImage rest = session->renderStill(300, 360);
    ASSERT_EQ(rest.size(), QSize(640, 360));
    const FrameState state = session->frameState(300, layout, false);
    ASSERT_TRUE(state.zoom);
    const Rect screen = onCanvas(state.zoom->screen, state, layout);
    EXPECT_TRUE(isBackground(at(rest, {screen.minX() - 4, screen.midY()}))) << "left of the screen";
    EXPECT_TRUE(isBackground(at(rest, {screen.midX(), screen.maxY() + 4}))) << "below the screen";
    EXPECT_TRUE(isScreen(at(rest, {screen.minX() + 6, screen.minY() + 6})));
    EXPECT_TRUE(isBackground(at(rest, {2, 2})));

    ASSERT_TRUE(state.geometry);
    ASSERT_TRUE(state.geometry->camera);
    const QColor camera = at(rest, state.geometry->camera->center());
    EXPECT_GT(camera.red(), 200);
    EXPECT_LT(camera.green(), 60);
    EXPECT_GT(camera.blue(), 200);

    // The cursor: the picture differs from the same frame without it only around the hotspot.
    ASSERT_TRUE(state.cursor);
    EXPECT_FALSE(state.hideCursor);
    const Point hotspot{screen.minX() + state.cursor->frame.hotspot.x * screen.width(),
                        screen.minY() + state.cursor->frame.hotspot.y * screen.height()};
    take.doc->scenes[0].slices[0].hideCursor = true;
    session->rebuildMotion(false);
    EXPECT_FALSE(session->frameState(300, layout, false).cursor);
    const QImage bare = session->renderStill(300, 360);
    take.doc->scenes[0].slices[0].hideCursor = false;
    session->rebuildMotion(false);
    int near = 0;
    int far = 0;
    for (int y = 0; y < 360; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (rest.pixel(x, y) == bare.pixel(x, y)) {
                continue;
            }
            // The arrow reaches right and down from its tip.
            const bool close = x > hotspot.x - 12 && x < hotspot.x + 90 && y > hotspot.y - 12 && y < hotspot.y + 120;
            (close ? near : far) += 1;
        }
    }
    EXPECT_GT(near, 20) << "the cursor is drawn at its hotspot";
    EXPECT_EQ(far, 0) << "and nowhere else";

    // A highlight mask over the recording's top-left corner dims the rest of the screen.
    SceneMask mask;
    mask.id = "M";
    mask.sourceEndMs = 2000;
    mask.bounds = {RecordingRect(0, 0, 40, 40)};
    mask.type = SceneMask::Kind::highlight;
    take.doc->scenes[0].masks = {mask};
    session->rebuildMasks();
    ASSERT_EQ(session->frameState(300, layout, false).masks.size(), 1u);
    const QImage dimmed = session->renderStill(300, 360);
    int white = 0;
    int darker = 0;
    for (int y = 0; y < 360; ++y) {
        for (int x = 0; x < 640; ++x) {
            const QColor c = rest.pixelColor(x, y);
            if (c.red() > 240 && c.green() > 240 && c.blue() > 240) {
                ++white;
                darker += dimmed.pixelColor(x, y).red() < 200 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(white, 1000);
    EXPECT_GT(darker, white * 9 / 10);
    take.doc->scenes[0].masks.clear();
    session->rebuildMasks();

    // An instant zoom on the centre doubles the screen around it.
    ZoomRange zoom = testing::manualZoom(1000, 1900, {0.5, 0.5});
    zoom.hasInstantAnimation = true;
    take.doc->scenes[0].zooms = {zoom};
    session->rebuildMotion(false);
    const FrameState zoomed = session->frameState(1500, layout, false);
    ASSERT_TRUE(zoomed.zoom);
    const Rect big = onCanvas(zoomed.zoom->screen, zoomed, layout);
    EXPECT_GT(big.width(), 1.5 * screen.width());
    const QImage still = session->renderStill(1500, 360);
    for (const Point p : {Point{big.minX() + 4, big.midY()}, Point{big.midX(), big.minY() + 4}}) {
        if (p.x >= 0 && p.y >= 0 && p.x < 640 && p.y < 360) {
            EXPECT_TRUE(isScreen(at(still, p))) << p.x << ", " << p.y;
        }
    }
    if (big.minX() > 4) {
        EXPECT_TRUE(isBackground(at(still, {big.minX() - 4, big.midY()})));
    }
}

TEST(Stills, RefuseTimesThatAreNoNumber) {
    Take take;
    auto session = take.session();
    for (const double t : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        try {
            session->renderStill(t, 360);
            ADD_FAILURE() << t;
        } catch (const StudioError& error) {
            EXPECT_EQ(error.errorCase(), StudioError::Case::render);
        }
    }
}

TEST(Stills, RestStillIsThePlainScreenWithoutCameraOrShadow) {
    Take take;
    take.doc->config.styles.shadow.intensity = 1;
    auto session = take.session();
    const auto rest = session->restStill(300, 360);
    ASSERT_EQ(rest.image.size(), QSize(640, 360));
    const FrameLayout layout = session->layout(360);
    const FrameState state = session->frameState(300, layout, true);
    ASSERT_TRUE(state.geometry);
    const Rect& screen = state.geometry->screen;
    EXPECT_NEAR(rest.screen01.minX(), screen.minX() / 640, 1e-12);
    EXPECT_NEAR(rest.screen01.width(), screen.width() / 640, 1e-12);
    EXPECT_NEAR(rest.screen01.height(), screen.height() / 360, 1e-12);
    // Where the camera overlay stands in a full still, the rest still shows the screen; and no shadow darkens the
    // background beside it.
    const FrameState full = session->frameState(300, layout, false);
    ASSERT_TRUE(full.geometry && full.geometry->camera);
    const QColor underCamera = at(rest.image, full.geometry->camera->center());
    EXPECT_FALSE(underCamera.red() > 200 && underCamera.blue() > 200 && underCamera.green() < 60);
    EXPECT_TRUE(isBackground(at(rest.image, {screen.midX(), screen.maxY() + 3})));
}

TEST(ProjectPreview, WritesTheFirstMomentAt1080AndReplacesItAtomically) {
    Take take;
    EXPECT_TRUE(ProjectPreview::refreshesOnSave("/a/B.TaVrIn"));
    EXPECT_FALSE(ProjectPreview::refreshesOnSave("/a/B.dedaruvivida"));
    const fs::path preview = take.package / "QuickLook" / "Preview.png";
    EXPECT_EQ(ProjectPreview::url(take.package), preview);
    ASSERT_FALSE(fs::exists(preview.parent_path()));

    take.doc->scenes[0].slices[0].sourceStartMs = 200;
    take.doc->scenes[0].zooms.clear();
    take.doc->save();
    EXPECT_EQ(ProjectPreview::firstMomentMs(*take.doc), 200);
    ProjectPreview::render(take.package);
    QImageReader first(QString::fromStdString(preview.string()));
    EXPECT_EQ(first.size(), QSize(1920, 1080));
    const QImage written = first.read();
    // The first slice starts at 0.2 s: frame 6 shows on the screen.
    auto session = take.session();
    const FrameLayout layout = session->layout(1080);
    const FrameState state = session->frameState(200, layout, false);
    const Rect screen = onCanvas(state.zoom->screen, state, layout);
    EXPECT_EQ(testing::frameIndexFromPixels(static_cast<int>(screen.width()), static_cast<int>(screen.height()),
                                            [&](int x, int y) {
                                                return qGray(written.pixel(static_cast<int>(screen.minX()) + x,
                                                                           static_cast<int>(screen.minY()) + y));
                                            }),
              6);

    // Re-saving replaces the file through a new one.
    const auto before = fs::last_write_time(preview);
    struct stat firstStat {};
    ::stat(preview.c_str(), &firstStat);
    take.doc->config.styles.background.color = "#00ff00";
    take.doc->save();
    ProjectPreview::render(take.package);
    struct stat secondStat {};
    ::stat(preview.c_str(), &secondStat);
    EXPECT_NE(firstStat.st_ino, secondStat.st_ino);
    EXPECT_GE(fs::last_write_time(preview), before);
    const QImage green(QString::fromStdString(preview.string()));
    EXPECT_GT(green.pixelColor(2, 2).green(), 230) << green.pixelColor(2, 2).name().toStdString();

    // A package that can't be rendered leaves the preview there is.
    const std::string kept = [&] {
        std::ifstream in(preview, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    std::ofstream(take.package / "project.json", std::ios::trunc) << "{ not json";
    EXPECT_ANY_THROW(ProjectPreview::render(take.package));
    std::ifstream in(preview, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kept);
}

// Linear light of one channel read back as 8-bit sRGB.
double linear(int srgb) {
    const double c = srgb / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

TEST(SourceFrames, ImageClipsCoverTheFrameAndCrossfadeIn) {
    Take take;
    // A 400 × 400 picture, blue on the left and green on the right, after the 2 s recording; its slice fades in
    // over 400 ms.
    QImage square(400, 400, QImage::Format_RGB32);
    square.fill(QColor(0, 0, 255));
    for (int y = 0; y < 400; ++y) {
        for (int x = 200; x < 400; ++x) {
            square.setPixelColor(x, y, QColor(0, 255, 0));
        }
    }
    ASSERT_TRUE(square.save(QString::fromStdString((take.package / "square.png").string())));
    take.doc->sources = {ClipSource("I", ClipSource::Kind::image, "square.png", "Square", 2000, 3000, ClipFit::fit)};
    Slice clip = take.doc->scenes[0].slices[0];
    clip.id = "C";
    clip.sourceStartMs = 2000;
    clip.sourceEndMs = 5000;
    clip.crossfadeInMs = 400;
    take.doc->scenes[0].slices[0].sourceEndMs = 2000;
    take.doc->scenes[0].slices.push_back(clip);
    ProjectMedia media = ProjectMedia::prepare(*take.doc, false);
    media.sources.emplace("I", SourceMedia(SourceMedia::Image{take.package / "square.png", {400, 400}}));
    RenderSession session(take.doc, std::move(media));
    GPURenderer& renderer = session.compositor().renderer();
    const Rect video(0, 0, 320, 180);
    const GPUImage grey = GPUImage::color(LinearRGBA::fromSRGB(0.5, 0.5, 0.5)).cropped(video);

    // Fully in: the layer alone, fitted into 320 × 180 as 180 × 180 from x = 70, black beside it.
    const QImage in = renderer.readImage(session.screenFrame(grey, 3000), video);
    EXPECT_EQ(in.pixelColor(30, 90), QColor(0, 0, 0));
    EXPECT_EQ(in.pixelColor(100, 90), QColor(0, 0, 255));
    EXPECT_EQ(in.pixelColor(220, 90), QColor(0, 255, 0));
    EXPECT_EQ(renderer.readImage(session.screenFrame(grey, 1000), video).pixelColor(100, 90),
              renderer.readImage(grey, video).pixelColor(100, 90))
        << "the recording's slice has no layer";

    // 100 ms into the 400 ms crossfade: the decoded picture plus a quarter of the layer.
    const QImage fading = renderer.readImage(session.screenFrame(grey, 2100), video);
    const QColor blueSide = fading.pixelColor(100, 90);
    EXPECT_NEAR(linear(blueSide.blue()), linear(128) + 0.25, 0.02);
    EXPECT_NEAR(linear(blueSide.red()), linear(128), 0.02);

    // The crop sheet's picture of the clip is the whole image.
    const auto whole = session.uncroppedImage(take.doc->sources[0], 2500);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), QSize(400, 400));
    EXPECT_FALSE(session.uncroppedImage(ClipSource("X", ClipSource::Kind::video, "x.mov", "X", 0, 1, ClipFit::fit), 0));
}

}  // namespace
}  // namespace tavrin
