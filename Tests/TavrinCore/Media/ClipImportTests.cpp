#include <gtest/gtest.h>

#include <QImage>
#include <QImageWriter>

#include "Support/GIFBuilder.h"
#include "Support/RecordingPackageBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "Support/TimelineFixtures.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Media/ClipImport.h"
#include "TavrinCore/Media/CompositionVideoReader.h"
#include "TavrinCore/Media/MediaError.h"
#include "TavrinCore/Media/MultiCompositionBuilder.h"
#include "TavrinCore/Media/ProjectMedia.h"
#include "TavrinCore/Model/ProjectDocument.h"

namespace tavrin {
namespace {

using testing::MovieSpec;
using testing::RecordingPackageBuilder;
using testing::ScopedEnvironment;
using testing::TemporaryDirectory;
using ClipKind = ClipSource::Kind;
namespace fs = std::filesystem;

void writePicture(const fs::path& file, int width, int height, QImageIOHandler::Transformations turn = {}) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QImageWriter writer(QString::fromStdString(file.string()));
    writer.setTransformation(turn);
    ASSERT_TRUE(writer.write(picture)) << writer.errorString().toStdString();
}

// A 2-second host recording with no clips; caches in the test's folder.
class Import : public ::testing::Test {
protected:
    void SetUp() override {
        package = RecordingPackageBuilder(folder / "Host.tavrin").screen(testing::pictureSpec(60)).build();
    }
    ProjectDocument document() const { return ProjectDocument::open(package); }
    std::string failure(const fs::path& file) {
        try {
            ClipImport::importClip(file, document());
        } catch (const std::exception& error) {
            return error.what();
        }
        return "imported";
    }

    TemporaryDirectory folder;
    ScopedEnvironment caches{"XDG_CACHE_HOME", (folder / "caches").string()};
    fs::path package;
};

TEST_F(Import, KindsByExtensionAndContent) {
    writePicture(folder / "still.PNG", 8, 8);
    testing::writeGIF(folder / "one.gif", 4, 4, {testing::indexFrame(4, 4, 1, 10)});
    testing::writeGIF(folder / "two.gif", 4, 4, {testing::indexFrame(4, 4, 1, 10), testing::indexFrame(4, 4, 2, 10)});
    folder.write("notes.txt", "hello");
    const std::pair<const char*, std::optional<ClipKind>> cases[] = {
        {"still.PNG", ClipKind::image},        {"one.gif", ClipKind::image},
        {"two.gif", ClipKind::video},          {"clip.MOV", ClipKind::video},
        {"Other.tavrin", ClipKind::recording}, {"Old.DEDARUVIVIDA", ClipKind::recording},
        {"notes.txt", std::nullopt},           {"noextension", std::nullopt},
    };
    for (const auto& [name, kind] : cases) {
        EXPECT_EQ(ClipImport::kind(folder / name), kind) << name;
    }
}

TEST_F(Import, ImagesGIFsAndMoviesAreCopiedAndPlaced) {
    writePicture(folder / "Photo.JPG", 40, 30, QImageIOHandler::TransformationRotate90);
    const ClipImportResult image = ClipImport::importClip(folder / "Photo.JPG", document());
    EXPECT_EQ(image.source.kind, ClipKind::image);
    EXPECT_EQ(image.source.path, "clips/" + image.source.id + ".jpg");
    EXPECT_EQ(image.source.name, "Photo.JPG");
    EXPECT_EQ(image.source.baseMs, 120000);  // the first whole minute a minute past the 2 s recording
    EXPECT_EQ(image.source.durationMs, ClipSource::imageSpanMs);
    ASSERT_EQ(image.slices.size(), 1u);
    EXPECT_EQ(image.slices[0].sourceEndMs - image.slices[0].sourceStartMs, 3000);
    EXPECT_TRUE(fs::exists(package / image.source.path));

    testing::writeGIF(folder / "Wave.gif", 6, 4, {testing::indexFrame(6, 4, 1, 50), testing::indexFrame(6, 4, 2, 50)});
    const ClipImportResult gif = ClipImport::importClip(folder / "Wave.gif", document(), 500000.0);
    EXPECT_EQ(gif.source.kind, ClipKind::video);
    EXPECT_EQ(gif.source.path, "clips/" + gif.source.id + ".mp4");
    EXPECT_EQ(gif.source.name, "Wave.gif");
    EXPECT_EQ(gif.source.baseMs, 500000);
    EXPECT_NEAR(gif.source.durationMs, 1000, 2);
    EXPECT_EQ(gif.slices[0].sourceEndMs, gif.source.baseMs + gif.source.durationMs);

    // Prepared with the project, the clips load as an image turned upright and a movie.
    ProjectDocument withClips = document();
    withClips.sources = {image.source, gif.source};
    const ProjectMedia media = ProjectMedia::prepare(withClips, true);
    ASSERT_EQ(media.sources.size(), 2u);
    EXPECT_EQ(media.sources.at(image.source.id).image()->size, (Size{30, 40}));
    EXPECT_EQ(media.sources.at(gif.source.id).fullRect(), Rect(0, 0, 6, 4));
    EXPECT_TRUE(media.failedSources.empty());
}

TEST_F(Import, UnreadableFilesLeaveNothingBehind) {
    folder.write("notes.txt", "hello");
    EXPECT_EQ(failure(folder / "notes.txt"), "Invalid project: unsupported file notes.txt");
    EXPECT_FALSE(fs::exists(package / "clips"));
    folder.write("broken.png", "not a picture");
    EXPECT_EQ(failure(folder / "broken.png"), "Invalid project: can't read the image broken.png");
    MovieSpec sound;
    sound.audioSeconds = 0.5;
    writeMovie(folder / "sound.mp4", sound);
    EXPECT_EQ(failure(folder / "sound.mp4"), "Missing media: no video in sound.mp4");
    folder.write("empty.mov", "");
    EXPECT_NE(failure(folder / "empty.mov").find("Couldn't open the media file"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(package / "clips"));
}

TEST_F(Import, ProjectsBringTheirFirstSceneOntoTheClipsSpan) {
    const fs::path other =
        RecordingPackageBuilder(folder / "Other.tavrin").name("Other").screen(testing::pictureSpec(45, 700)).build();
    {
        ProjectDocument clip = ProjectDocument::open(other);
        Slice played = testing::makeSlice(200, 1000, 1, 300.0);
        Slice frozen = testing::makeSlice(1000, 1000 + 1000.0 / 60, 60, std::nullopt, 1010.0);
        Slice onItsOwnClip = testing::makeSlice(70000, 71000);
        clip.scenes.front().slices = {played, frozen, onItsOwnClip};
        clip.scenes.front().zooms = {testing::makeZoom(100, 5000), testing::makeZoom(2000, 2500)};
        clip.save();
    }
    const ClipImportResult result = ClipImport::importClip(other, document(), 60000.0);
    EXPECT_EQ(result.source.kind, ClipKind::recording);
    EXPECT_EQ(result.source.name, "Other");
    EXPECT_EQ(result.source.path, "clips/" + result.source.id + ".tavrin");
    EXPECT_EQ(result.source.durationMs, 1500);
    ASSERT_EQ(result.slices.size(), 2u);
    EXPECT_EQ(result.slices[0].sourceStartMs, 60200);
    EXPECT_FALSE(result.slices[0].crossfadeInMs);
    EXPECT_EQ(result.slices[1].freezeAtMs, 61010);
    ASSERT_EQ(result.zooms.size(), 1u);
    EXPECT_EQ(result.zooms[0].sourceEndMs, 61500);  // cut to the recording
    EXPECT_TRUE(fs::exists(package / result.source.path / "recording/metadata.json"));

    // Playing the imported slices shows the clip recording's frames, its freeze included.
    ProjectDocument host = document();
    host.sources = {result.source};
    const ProjectMedia media = ProjectMedia::prepare(host, true);
    ASSERT_TRUE(media.sources.at(result.source.id).recording());
    const auto built = MultiCompositionBuilder::build(host, media, result.slices, true, false, false, false);
    CompositionVideoReader reader(built.composition, built.videoComposition);
    const auto index = [&](int lane, double ms) {
        const auto frame = reader.frameAt(lane, MediaTime::milliseconds(ms));
        return frame ? testing::frameIndexOf(frame->frame->frame->data[0], frame->frame->frame->linesize[0], 64, 48)
                     : -1;
    };
    EXPECT_EQ(index(1, 17), 706);   // source 217 of the clip
    EXPECT_EQ(index(2, 900), 730);  // the freeze at 1010

    // Without a scene slice left, one slice plays the whole recording.
    {
        ProjectDocument clip = ProjectDocument::open(other);
        clip.scenes.front().slices = {testing::makeSlice(50000, 51000)};
        clip.save();
    }
    const ClipImportResult whole = ClipImport::importClip(other, document(), 120000.0);
    ASSERT_EQ(whole.slices.size(), 1u);
    EXPECT_EQ(whole.slices[0].sourceStartMs, 120000);
    EXPECT_EQ(whole.slices[0].sourceEndMs, 121500);
}

TEST_F(Import, PreparationReportsClipsThatFailToLoad) {
    MovieSpec camera = testing::pictureSpec(10);
    camera.width = 32;
    const fs::path other =
        RecordingPackageBuilder(folder / "Cam.tavrin").screen(testing::pictureSpec(10)).camera(camera).build();
    ProjectDocument host = document();
    host.sources = {
        ClipImport::importClip(other, host, 60000.0).source,
        ClipSource("GONE", ClipKind::video, "clips/GONE.mp4", "gone.mp4", 120000, 1000, ClipFit::fit),
        ClipSource("OUT", ClipKind::video, "../Cam.tavrin/recording/x.mp4", "x", 180000, 1000, ClipFit::fit)};
    const ProjectMedia media = ProjectMedia::prepare(host, true);
    EXPECT_EQ(media.sources.size(), 1u);
    ASSERT_EQ(media.failedSources.size(), 2u);
    EXPECT_NE(media.failedSources.at("GONE").find("GONE.mp4"), std::string::npos);
    EXPECT_NE(media.failedSources.at("OUT").find("leads outside"), std::string::npos);
    // The host has no camera of its own and borrows the clip recording's size, not its file.
    EXPECT_EQ(media.cameraSize, (Size{32, 48}));
    EXPECT_FALSE(media.cameraPath);
    EXPECT_FALSE(ProjectMedia::prepare(host, false).cameraSize);
    // Building a scene that plays the missing clip names it.
    const auto built =
        MultiCompositionBuilder::build(host, media, {testing::makeSlice(120000, 120500)}, true, false, false, false);
    EXPECT_EQ(built.missingSourceIDs, (std::vector<std::string>{"GONE"}));
}

}  // namespace
}  // namespace tavrin
