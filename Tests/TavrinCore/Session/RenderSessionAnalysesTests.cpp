#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include <QImage>

#include "SessionTestSupport.h"
#include "Support/MovieBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Render/Analyses/AnalysisCache.h"
#include "TavrinCore/Render/Analyses/CutoutSpanSampler.h"
#include "TavrinCore/Render/Analyses/FaceTrackSampler.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::openDocument;
using testing::preparedMedia;
using testing::ProjectPackageBuilder;
using testing::ScopedEnvironment;
using testing::TemporaryDirectory;

QImage filled(QColor colour) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// A project of two seconds whose screen is red for its first second and blue after, with a camera movie when
// asked; caches go to a folder of the test's own.
struct Project {
    TemporaryDirectory folder;
    ScopedEnvironment caches{"XDG_CACHE_HOME", (folder / "caches").string()};
    fs::path package;
    std::shared_ptr<ProjectDocument> doc;
    ProjectMedia media;

    explicit Project(bool withCamera = false) {
        package =
            ProjectPackageBuilder(folder / "Host.tavrin").payload(ProjectPackageBuilder::ownPayload(2000)).build();
        doc = openDocument(package);
        media = preparedMedia(package, {64, 48}, withCamera ? std::optional<Size>(Size{64, 48}) : std::nullopt);
        testing::MovieSpec spec;
        spec.frameCount = 60;
        spec.picture = [](int index) { return filled(index < 30 ? QColor(230, 20, 20) : QColor(20, 20, 230)); };
        fs::create_directories(media.videoPath.parent_path());
        testing::writeMovie(media.videoPath, spec);
        if (withCamera) {
            spec.frameCount = 10;
            spec.picture = [](int) { return filled(QColor(90, 90, 90)); };
            testing::writeMovie(*media.cameraPath, spec);
        }
    }
    std::unique_ptr<RenderSession> session() { return std::make_unique<RenderSession>(doc, media); }
};

TEST(RenderSessionAnalyses, MeshTrackOnlyForAMeshBackground) {
    Project project;
    project.doc->config.styles.background.type = "gradient";
    auto session = project.session();
    session->prepareMesh();
    session->rebuildMeshTrack();
    EXPECT_FALSE(session->meshTrack());

    project.doc->config.styles.background.type = "mesh";
    session->prepareMesh();
    EXPECT_FALSE(session->meshTrack());
    session->rebuildMeshTrack();
    const auto track = session->meshTrack();
    ASSERT_TRUE(track);
    EXPECT_EQ(track->intensity(), 0.75);
    EXPECT_EQ(track->grid().size(), 21u);
    // The colours follow the screen: mostly red early, blue after the change (one second of smoothing later).
    const auto dominant = [](const MeshPalette& palette) {
        Float3 sum;
        for (const Float3& c : palette.colors) {
            sum = {sum.x + c.x, sum.y + c.y, sum.z + c.z};
        }
        return sum;
    };
    const Float3 early = dominant(track->paletteAtPlayback(500));
    const Float3 late = dominant(track->paletteAtPlayback(2000));
    EXPECT_GT(early.x, early.z);
    EXPECT_GT(late.z, late.x);

    // Only the intensity changed: a new mapping and track.
    project.doc->config.styles.background.mesh = MeshConfig();
    project.doc->config.styles.background.mesh->intensity = 0.2;
    session->rebuildMeshTrack();
    EXPECT_EQ(session->meshTrack()->intensity(), 0.2);
    EXPECT_NE(session->meshTrack(), track);
}

TEST(RenderSessionAnalyses, MeshPartsAndCrops) {
    Project project;
    project.doc->config.styles.background.type = "mesh";
    project.doc->config.crop.rect01 = {0.1, 0.2, 0.5, 0.5};
    // The screen movie is gone; an image clip still gives colours, a clip without prepared media none.
    fs::remove(project.media.videoPath);
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(QColor(20, 200, 20));
    const fs::path image = project.folder / "green.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(image.string())));
    project.doc->sources.push_back(ClipSource("img", ClipSource::Kind::image, "green.png", "Green", 500, 1000, {}));
    project.doc->sources.push_back(ClipSource("lost", ClipSource::Kind::image, "lost.png", "Lost", 0, 1000, {}));
    project.media.sources.emplace("img", SourceMedia(SourceMedia::Image{image, {40, 40}}));
    auto session = project.session();
    session->prepareMesh();
    session->rebuildMeshTrack();
    const auto track = session->meshTrack();
    ASSERT_TRUE(track);
    const Float3 colour = track->paletteAtPlayback(0).colors.front();
    EXPECT_GT(colour.y, colour.x);

    RenderSession::MeshPart host;
    EXPECT_EQ(session->meshCrop(host), (Rect01{0.1, 0.2, 0.5, 0.5}));
    RenderSession::MeshPart clip;
    clip.sourceID = "img";
    EXPECT_EQ(session->meshCrop(clip), Rect01::full());
    project.doc->sources[0].crop = Rect01{0.5, 0, 0.5, 1};
    EXPECT_EQ(session->meshCrop(clip), (Rect01{0.5, 0, 0.5, 1}));
    // A recording clip without its own crop takes that recording's crop.
    project.media.sources.emplace(
        "rec", SourceMedia(SourceMedia::Recording{std::make_shared<ProjectMedia>(), Rect01{0, 0, 0.5, 0.5}, nullptr}));
    project.doc->sources.push_back(ClipSource("rec", ClipSource::Kind::recording, "r.tavrin", "R", 0, 1000, {}));
    auto withRecording = project.session();
    RenderSession::MeshPart recording;
    recording.sourceID = "rec";
    EXPECT_EQ(withRecording->meshCrop(recording), (Rect01{0, 0, 0.5, 0.5}));
}

TEST(RenderSessionAnalyses, CutoutSpanIsStoredByOneCaller) {
    Project plain;
    EXPECT_FALSE(plain.session()->prepareCutout());

    Project project(true);
    auto session = project.session();
    // Without a segmentation model nothing is found.
    EXPECT_FALSE(session->prepareCutout());
    EXPECT_FALSE(session->cutoutSpan());

    // A measured span in the project's cache.
    auto measured = project.session();
    AnalysisCache::write(CutoutSpanSampler::cacheFile(project.doc->cachePath(), *project.media.cameraPath),
                         JSONTree::objectFrom(R"({"span":{"minX01":0.2,"maxX01":0.6}})"));
    auto a = std::async(std::launch::async, [&] { return measured->prepareCutout(); });
    auto b = std::async(std::launch::async, [&] { return measured->prepareCutout(); });
    EXPECT_EQ(int(a.get()) + int(b.get()), 1);
    EXPECT_EQ(measured->cutoutSpan(), (CutoutSpan{0.2, 0.6}));
    EXPECT_FALSE(measured->prepareCutout());
}

TEST(RenderSessionAnalyses, FaceTrackWhenEnabledAndAfterACancelledWait) {
    Project project(true);
    EXPECT_FALSE(project.session()->prepareFaceTrack());
    project.doc->config.camera.enableFaceTracking = true;
    Project noCamera;
    noCamera.doc->config.camera.enableFaceTracking = true;
    EXPECT_FALSE(noCamera.session()->prepareFaceTrack());

    std::vector<FaceSample> samples;
    for (int i = 0; i < 8; ++i) {
        samples.push_back({i * 200.0, Point{0.4, 0.6}});
    }
    AnalysisCache::write(FaceTrackSampler::cacheFile(project.doc->cachePath(), *project.media.cameraPath),
                         JSONTree::encode(samples));
    auto session = project.session();
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(session->prepareFaceTrack(stop.get_token()));
    EXPECT_FALSE(session->faceTrack());
    EXPECT_TRUE(session->prepareFaceTrack());
    ASSERT_TRUE(session->faceTrack());
    EXPECT_EQ(session->faceTrack()->initial, (Point{0.4, 0.6}));
    EXPECT_FALSE(session->prepareFaceTrack());
}

}  // namespace
}  // namespace tavrin
