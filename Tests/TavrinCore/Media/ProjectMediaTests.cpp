#include <gtest/gtest.h>

#include <map>

#include "CompositionChecks.h"
#include "Support/RecordingPackageBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "Support/TimelineFixtures.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Media/CompositionBuilder.h"
#include "TavrinCore/Media/HLSPlaylist.h"
#include "TavrinCore/Media/MediaError.h"
#include "TavrinCore/Media/MultiCompositionBuilder.h"
#include "TavrinCore/Media/ProjectMedia.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Model/TimelineMap.h"

namespace tavrin {
namespace {

using testing::indexAt;
using testing::makeSlice;
using testing::MovieSpec;
using testing::RecordingPackageBuilder;
using testing::ScopedEnvironment;
using testing::TemporaryDirectory;
using Kind = ProjectMedia::AudioSource::Kind;
namespace fs = std::filesystem;

// Caches go to a folder of the test.
class PackageMedia : public ::testing::Test {
protected:
    TemporaryDirectory folder;
    ScopedEnvironment caches{"XDG_CACHE_HOME", (folder / "caches").string()};

    std::string message(const std::function<void()>& action) {
        try {
            action();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "no error";
    }
};

TEST_F(PackageMedia, PreparesJoinsAndComposesARecordingWithCameraAndMicrophone) {
    MovieSpec turned = testing::pictureSpec(60, 1000);
    turned.displayMatrix = AffineTransform{0, 1, -1, 0, 48, 0};
    const fs::path package = RecordingPackageBuilder(folder / "Demo.tavrin")
                                 .screen(testing::pictureSpec(90))
                                 .camera(turned, 500)
                                 .microphone(testing::toneSpec(2.75, 0.5), 250)
                                 .clicksAt({400, 1800})
                                 .build();
    const ProjectDocument document = ProjectDocument::open(package);
    const ProjectMedia media = ProjectMedia::prepare(document, true);
    const fs::path cache = document.cachePath();
    EXPECT_EQ(media.videoPath, cache / "channel-1-display-0.mp4");
    EXPECT_EQ(media.audio, (std::vector<ProjectMedia::AudioSource>{{Kind::microphone, cache / "channel-2-microphone-0.mp4"}}));
    EXPECT_EQ(media.videoSize, (Size{64, 48}));
    EXPECT_EQ(media.cameraPath, cache / "channel-4-webcam-0.mp4");
    EXPECT_EQ(media.cameraSize, (Size{48, 64}));
    EXPECT_EQ(media.cameraOffsetMs, 500);
    EXPECT_TRUE(fs::exists(cache / "owner.json"));

    // Slices across speed changes (twice as fast, then half as fast) and a freeze.
    Slice loud = makeSlice(0, 1000);
    Slice quiet = makeSlice(1500, 2500, 0.5);
    quiet.volume = 0.25;
    const std::vector<Slice> slices = {loud, quiet, makeSlice(2500, 3000, 2), makeSlice(0, 1000.0 / 60, 30, std::nullopt, 700.0)};
    const TimelineMap map(slices);
    const auto timeline = MultiCompositionBuilder::timeline(document, media, slices, false, false, false, true);
    ASSERT_FALSE(timeline.videoComposition);
    CompositionVideoReader screen(timeline.composition);
    const int screenTrack = timeline.composition.tracks()[0].trackID();
    for (double output = 10; output < map.durationMs(); output += 53) {
        const std::size_t slice = *map.sliceIndexAtOutput(output);
        const double source = slices[slice].freezeAtMs ? *slices[slice].freezeAtMs : map.sourceTimeAtOutput(output);
        // Stay clear of frame boundaries, where the 1/600 s grid of the composition decides.
        if (std::fabs(source * 0.03 - std::round(source * 0.03)) < 0.05) {
            continue;
        }
        EXPECT_EQ(indexAt(screen, screenTrack, output), testing::frameAtSourceMs(source)) << output;
    }

    // The camera plays on the same output time line, its first frame held until it began.
    const auto camera = CompositionBuilder::buildCamera(media, slices, document.sourceSpans());
    ASSERT_TRUE(camera);
    CompositionVideoReader cameraReader(*camera);
    const int cameraTrack = camera->tracks()[0].trackID();
    EXPECT_EQ(indexAt(cameraReader, cameraTrack, 250), 1000);
    EXPECT_EQ(indexAt(cameraReader, cameraTrack, 850), 1010);          // camera time 0.35 s
    EXPECT_EQ(indexAt(cameraReader, cameraTrack, 1255), 1045);  // source 2010, camera 1.51 s
    EXPECT_EQ(indexAt(cameraReader, cameraTrack, 2020), std::nullopt);  // source 2760: the camera has ended
    EXPECT_EQ(CompositionBuilder::cameraTransform(media), (AffineTransform{0, -1, 1, 0, 0, 64}));

    // The microphone starts 0.25 s in and plays at full volume, at a quarter in the second slice, at full volume
    // again (slowed, same level) in the third, and not at all under the freeze.
    CompositionAudioRenderer renderer(timeline.composition, timeline.audioMix);
    const std::vector<float> samples = testing::renderAll(renderer);
    const double full = 0.5 / std::sqrt(2.0);
    EXPECT_LT(testing::rms(samples, 20, 200), 0.01);
    EXPECT_NEAR(testing::rms(samples, 400, 950), full, 0.03);
    EXPECT_NEAR(testing::rms(samples, 1050, 1450), full * 0.25, 0.02);
    EXPECT_NEAR(testing::rms(samples, 1550, 2450), full, 0.03);
    EXPECT_LT(testing::rms(samples, 2550, 2950), 0.01);
}

TEST_F(PackageMedia, ReopeningReusesTheJoinedMovies) {
    const fs::path package = RecordingPackageBuilder(folder / "Demo.tavrin").screen(testing::pictureSpec(30)).build();
    const ProjectDocument document = ProjectDocument::open(package);
    const fs::path movie = ProjectMedia::prepareHost(document).videoPath;
    const auto joinedAt = fs::last_write_time(movie);
    fs::remove(package / "recording/channel-1-display-0-0001.m4s");  // not looked at again
    EXPECT_EQ(ProjectMedia::prepareHost(ProjectDocument::open(package)).videoPath, movie);
    EXPECT_EQ(fs::last_write_time(movie), joinedAt);
}

TEST_F(PackageMedia, DamagedRecordingsGiveClearErrors) {
    RecordingPackageBuilder builder(folder / "Demo.tavrin");
    builder.screen(testing::pictureSpec(60)).microphone(testing::toneSpec(2, 0.5));
    const fs::path package = builder.build();
    const fs::path recording = package / "recording";
    const auto prepare = [&] { ProjectMedia::prepare(ProjectDocument::open(package), true); };

    // A missing microphone segment leaves the microphone out; a missing screen segment fails.
    fs::remove(recording / "channel-2-microphone-0-0001.m4s");
    EXPECT_TRUE(ProjectMedia::prepare(ProjectDocument::open(package), true).audio.empty());
    EXPECT_EQ(message([&] { ProjectMedia::microphonePaths(ProjectDocument::open(package)); }),
              "Missing media: missing segment channel-2-microphone-0-0001.m4s of channel-2-microphone-0.m3u8");
    const std::string segment = testing::readFile(recording / "channel-1-display-0-0002.m4s");
    fs::remove(recording / "channel-1-display-0-0002.m4s");
    fs::remove_all(folder / "caches");  // the screen was joined whole before
    EXPECT_EQ(message(prepare), "Missing media: missing segment channel-1-display-0-0002.m4s of channel-1-display-0.m3u8");

    // Truncated: it joins, opens and decodes what it holds.
    folder.write("Demo.tavrin/recording/channel-1-display-0-0002.m4s", segment.substr(0, segment.size() / 3));
    fs::remove_all(folder / "caches");
    const ProjectMedia media = ProjectMedia::prepareHost(ProjectDocument::open(package));
    CompositionVideoReader reader(CompositionBuilder::build(media, {makeSlice(0, 2000)}, true, false, false).composition);
    for (double output = 0; output < 2000; output += 100) {
        indexAt(reader, 1, output);
    }

    // The movie named instead of a playlist, empty: the probe's error.
    RecordingMetadata metadata = builder.metadata();
    (*metadata.recorders[0].sessions)[0].outputFilename = "screen.mp4";
    folder.write("Demo.tavrin/recording/metadata.json", JSONTree::data(JSONTree::encode(metadata), true));
    folder.write("Demo.tavrin/recording/screen.mp4", "");
    EXPECT_NE(message(prepare).find("Couldn't open the media file screen.mp4"), std::string::npos);
    // Neither the movie nor a playlist beside it.
    fs::remove(recording / "screen.mp4");
    EXPECT_EQ(message(prepare), "Missing media: screen.mp4");
    // A name that leads out of the package.
    (*metadata.recorders[0].sessions)[0].outputFilename = "../../elsewhere.mp4";
    folder.write("Demo.tavrin/recording/metadata.json", JSONTree::data(JSONTree::encode(metadata), true));
    EXPECT_NE(message(prepare).find("leads outside"), std::string::npos);
    // No screen recorder at all.
    metadata.recorders.erase(metadata.recorders.begin());
    folder.write("Demo.tavrin/recording/metadata.json", JSONTree::data(JSONTree::encode(metadata), true));
    EXPECT_EQ(message(prepare), "Missing media: no display recording in metadata.json");
}

// Channels whose playlists share a file name in different folders each get their own joined movie.
TEST_F(PackageMedia, PlaylistsOfOneNameInDifferentFoldersJoinApart) {
    RecordingPackageBuilder builder(folder / "Demo.tavrin");
    builder.screen(testing::pictureSpec(30)).camera(testing::pictureSpec(20, 500));
    const fs::path package = builder.build();
    const fs::path recording = package / "recording";
    RecordingMetadata metadata = builder.metadata();
    std::map<std::string, std::string> joined;  // the folder's expected movie bytes
    for (auto& recorder : metadata.recorders) {
        auto& session = (*recorder.sessions)[0];
        const std::string base = fs::path(*session.outputFilename).stem().string();
        const std::string channel = recorder.type == "webcam" ? "camera" : "screen";
        fs::create_directory(recording / channel);
        std::string bytes;
        for (const auto& segment : HLSPlaylist::segmentNames(testing::readFile(recording / (base + ".m3u8")))) {
            bytes += testing::readFile(recording / segment);
            fs::rename(recording / segment, recording / channel / segment);
        }
        fs::rename(recording / (base + ".m3u8"), recording / channel / "index.m3u8");
        session.outputFilename = channel + "/index.m3u8";
        joined[channel] = bytes;
    }
    folder.write("Demo.tavrin/recording/metadata.json", JSONTree::data(JSONTree::encode(metadata), true));

    const ProjectDocument document = ProjectDocument::open(package);
    const ProjectMedia media = ProjectMedia::prepare(document, false);
    const fs::path cache = document.cachePath();
    EXPECT_EQ(media.videoPath, cache / "screen" / "index.mp4");
    ASSERT_TRUE(media.cameraPath);
    EXPECT_EQ(*media.cameraPath, cache / "camera" / "index.mp4");
    EXPECT_EQ(testing::readFile(media.videoPath), joined["screen"]);
    EXPECT_EQ(testing::readFile(*media.cameraPath), joined["camera"]);
}

TEST_F(PackageMedia, UnknownCodecsFailWhenDecoded) {
    const fs::path package = RecordingPackageBuilder(folder / "Demo.tavrin").screen(testing::pictureSpec(30)).build();
    // Rename the codec of the initialisation segment's sample description.
    std::string init = testing::readFile(package / "recording/channel-1-display-0-0000.mp4");
    const auto at = init.find("avc1");
    ASSERT_NE(at, std::string::npos);
    init.replace(at, 4, "zzzz");
    folder.write("Demo.tavrin/recording/channel-1-display-0-0000.mp4", init);
    const ProjectMedia media = ProjectMedia::prepareHost(ProjectDocument::open(package));
    CompositionVideoReader reader(CompositionBuilder::build(media, {makeSlice(0, 500)}, true, false, false).composition);
    EXPECT_NE(message([&] { reader.frameAt(1, MediaTime::zero()); }).find("Couldn't decode the movie"), std::string::npos);
}

TEST_F(PackageMedia, ExternalDevicesAndOptionalChannels) {
    const fs::path package = RecordingPackageBuilder(folder / "Phone.tavrin")
                                 .screen(testing::pictureSpec(30), "externalDevice")
                                 .deviceAudio(testing::toneSpec(1, 0.5))
                                 .systemAudio(testing::toneSpec(1, 0.5))
                                 .camera(testing::pictureSpec(10))
                                 .build();
    fs::remove_all(package / "recording/channel-4-webcam-0.m3u8");
    const ProjectDocument document = ProjectDocument::open(package);
    const ProjectMedia media = ProjectMedia::prepare(document, false);
    ASSERT_EQ(media.audio.size(), 2u);
    EXPECT_EQ(media.audio[0].kind, Kind::system);
    EXPECT_EQ(media.audio[1].kind, Kind::device);
    EXPECT_FALSE(media.cameraPath);
    EXPECT_FALSE(media.cameraSize);
    EXPECT_EQ(media.cameraOffsetMs, 0);
    EXPECT_TRUE(ProjectMedia::microphonePaths(document).empty());
    const ProjectSnapshot snapshot = ProjectSnapshot::of(document);
    EXPECT_TRUE(snapshot.isExternalDevice);
    EXPECT_EQ(snapshot.recordingPath, package / "recording");
    EXPECT_EQ(snapshot.recordingDurationMs, 1000);
}

}  // namespace
}  // namespace tavrin
