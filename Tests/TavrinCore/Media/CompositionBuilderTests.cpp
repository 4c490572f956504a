#include <gtest/gtest.h>

#include "CompositionChecks.h"
#include "Support/MovieBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "Support/TimelineFixtures.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Media/CompositionBuilder.h"
#include "TavrinCore/Media/MediaAsset.h"
#include "TavrinCore/Model/TimelineMap.h"

namespace tavrin {
namespace {

using testing::indexAt;
using testing::makeSlice;
using testing::MovieSpec;
using testing::TemporaryDirectory;
using Kind = ProjectMedia::AudioSource::Kind;

// A 3-second screen movie with 90 indexed frames, a microphone tone starting 0.5 s in and a system tone.
class SingleComposition : public ::testing::Test {
protected:
    void SetUp() override {
        writeMovie(folder / "screen.mp4", testing::pictureSpec(90));
        MovieSpec microphone = testing::toneSpec(2.5);
        microphone.audioStartSeconds = 0.5;
        writeMovie(folder / "microphone.m4a", microphone);
        writeMovie(folder / "system.m4a", testing::toneSpec(3));
        media = ProjectMedia(folder / "screen.mp4",
                             {{Kind::microphone, folder / "microphone.m4a"}, {Kind::system, folder / "system.m4a"}},
                             {64, 48});
    }

    TemporaryDirectory folder;
    ProjectMedia media;
};

TEST_F(SingleComposition, PlaysTheFrameTheTimelinePredictsAcrossSpeedsAndFreezes) {
    const std::vector<Slice> slices = {makeSlice(0, 1000), makeSlice(2000, 2500, 2), makeSlice(1000, 1500, 0.5),
                                       makeSlice(1200, 1200 + 1000.0 / 60, 60, std::nullopt, 1200.0)};
    const auto result = CompositionBuilder::build(media, slices, true, false, false);
    ASSERT_EQ(result.composition.tracks().size(), 1u);
    EXPECT_FALSE(result.audioMix);
    const TimelineMap map(slices);
    EXPECT_NEAR(result.composition.duration().toMilliseconds(), map.durationMs(), 1.7);

    CompositionVideoReader reader(result.composition);
    const int track = result.composition.tracks()[0].trackID();
    for (std::size_t i = 0; i + 1 < slices.size(); ++i) {
        // The middle of every source frame the slice plays.
        for (double source = slices[i].sourceStartMs + 1000.0 / 60; source < slices[i].sourceEndMs; source += 1000.0 / 30) {
            const double output = *map.outputTimeAtSource(source);
            EXPECT_EQ(indexAt(reader, track, output), testing::frameAtSourceMs(source)) << output;
        }
    }
    for (double output = map.outputStarts()[3] + 5; output < map.durationMs() - 2; output += 97) {
        EXPECT_EQ(indexAt(reader, track, output), testing::frameAtSourceMs(1200)) << "frozen at " << output;
    }
    EXPECT_LE(reader.seekCount(), 4);
}

TEST_F(SingleComposition, CutsSlicesToTheMovieAndHoldsFreezesAtItsEdges) {
    const std::vector<Slice> slices = {makeSlice(5000, 6000), makeSlice(2500, 4000),
                                       makeSlice(0, 100, 10, std::nullopt, 9000.0),
                                       makeSlice(0, 0.8), makeSlice(0, 100, 1, std::nullopt, -50.0)};
    const auto result = CompositionBuilder::build(media, slices, true, false, false);
    const CompositionTrack& track = result.composition.tracks()[0];
    ASSERT_EQ(track.segments().size(), 3u);
    // The overhanging slice plays what the movie has: 2.5 to 3 s.
    EXPECT_EQ(track.segments()[0].target, (MediaTimeRange{MediaTime::zero(), MediaTime::make(1, 2)}));
    // A freeze after the movie holds its last 1/60 s for the slice's whole length, even at speed 1.
    EXPECT_EQ(track.segments()[1].source, (MediaTimeRange{MediaTime::make(179, 60), MediaTime::make(1, 60)}));
    EXPECT_EQ(track.segments()[1].target.duration, MediaTime::seconds(1));
    // One before the movie holds its first frame; the 0.8 ms slice rounds to nothing and takes no time.
    EXPECT_EQ(track.segments()[2].source.start, MediaTime::zero());
    EXPECT_EQ(track.segments()[2].target, (MediaTimeRange{MediaTime::seconds(1.5), MediaTime::seconds(0.1)}));
}

TEST_F(SingleComposition, PlacesEachAudioChannelOnItsOwnTimeAndGivesSlicesTheirVolumes) {
    Slice quiet = makeSlice(1000, 2000, 2);
    quiet.volume = 0;
    quiet.systemAudioVolume = 0.5;
    const std::vector<Slice> slices = {makeSlice(0, 1000), quiet};
    const auto result = CompositionBuilder::build(media, slices, false, false, false);
    ASSERT_EQ(result.composition.tracks().size(), 3u);
    ASSERT_TRUE(result.audioMix);
    const CompositionTrack& microphone = result.composition.tracks()[1];
    // The microphone starts 0.5 s into the first slice; the second slice is scaled on every lane.
    ASSERT_GE(microphone.segments().size(), 2u);
    EXPECT_TRUE(microphone.segments()[0].isEmpty());
    // (the coded tone starts with the encoder's priming samples, a little before 0.5 s)
    const MediaTime microphoneStart = MediaAsset::open(folder / "microphone.m4a")->tracks()[0].timeRange.start;
    EXPECT_NEAR(microphoneStart.toSeconds(), 0.5, 0.025);
    EXPECT_EQ(microphone.segments()[0].target.duration, microphoneStart);
    EXPECT_EQ(microphone.end(), MediaTime::seconds(3));
    const AudioMixInputParameters& mic = result.audioMix->inputParameters[0];
    const AudioMixInputParameters& system = result.audioMix->inputParameters[1];
    EXPECT_EQ(mic.volumeRamps,
              (std::vector<ValueRamp>{{1, 1, {MediaTime::zero(), MediaTime::seconds(1)}},
                                      {0, 0, {MediaTime::seconds(1), MediaTime::seconds(2)}}}));
    EXPECT_FLOAT_EQ(system.volumeAt(MediaTime::seconds(2)), 0.5f);

    // The mix as heard: the microphone tone from 0.5 s at full volume, then only half the system tone.
    CompositionAudioRenderer renderer(result.composition, result.audioMix);
    const std::vector<float> samples = testing::renderAll(renderer);
    ASSERT_EQ(samples.size(), 2u * 48000 * 3);
    const double tone = 0.5 / std::sqrt(2.0);
    EXPECT_NEAR(testing::rms(samples, 100, 400), tone, 0.03);           // system only
    EXPECT_GT(testing::rms(samples, 600, 900), tone * 1.2);             // both tones
    EXPECT_NEAR(testing::rms(samples, 1200, 2800), tone * 0.5, 0.03);   // half the system tone at half speed
}

TEST_F(SingleComposition, MutesAndMissingTracks) {
    const std::vector<Slice> slices = {makeSlice(0, 1000)};
    const auto muted = CompositionBuilder::build(media, slices, true, false, false);
    EXPECT_EQ(muted.composition.tracks(MediaType::audio).size(), 0u);
    EXPECT_FALSE(muted.audioMix);

    ProjectMedia device = media;
    device.audio.push_back({Kind::device, folder / "system.m4a"});
    Slice slice = makeSlice(0, 1000);
    slice.externalDeviceAudioVolume = 0.25;
    const auto onlyDevice = CompositionBuilder::build(device, {slice}, false, true, true);
    ASSERT_EQ(onlyDevice.composition.tracks(MediaType::audio).size(), 1u);
    EXPECT_FLOAT_EQ(onlyDevice.audioMix->inputParameters[0].volumeAt(MediaTime::seconds(0.5)), 0.25f);

    const auto empty = CompositionBuilder::build(media, {}, false, false, false);
    EXPECT_TRUE(empty.composition.tracks()[0].segments().empty());
    EXPECT_TRUE(empty.audioMix->inputParameters[0].volumeRamps.empty());

    ProjectMedia soundOnly = media;
    soundOnly.videoPath = folder / "system.m4a";
    try {
        CompositionBuilder::build(soundOnly, slices, true, false, false);
        FAIL();
    } catch (const StudioError& error) {
        EXPECT_STREQ(error.what(), "Missing media: video track");
    }
}

// A camera that started 0.5 s after the screen, recorded turned a quarter.
class CameraComposition : public SingleComposition {
protected:
    void SetUp() override {
        SingleComposition::SetUp();
        MovieSpec camera = testing::pictureSpec(30, 1000);
        camera.displayMatrix = AffineTransform{0, 1, -1, 0, 48, 0};
        writeMovie(folder / "camera.mp4", camera);
        media.cameraPath = folder / "camera.mp4";
        media.cameraOffsetMs = 500;
    }
};

TEST_F(CameraComposition, HoldsTheFirstFrameUntilTheCameraStartsAndKeepsSliceLengths) {
    const std::vector<Slice> slices = {makeSlice(0, 1200), makeSlice(2000, 2500),
                                       makeSlice(0, 100, 5, std::nullopt, 2900.0)};
    const auto camera = CompositionBuilder::buildCamera(media, slices, std::nullopt);
    ASSERT_TRUE(camera);
    const CompositionTrack& track = camera->tracks()[0];
    EXPECT_EQ(track.preferredTransform, (AffineTransform{0, 1, -1, 0, 48, 0}));
    CompositionVideoReader reader(*camera);
    const int id = track.trackID();
    EXPECT_EQ(indexAt(reader, id, 100), 1000);   // lead-in: the first camera frame
    EXPECT_EQ(indexAt(reader, id, 450), 1000);
    EXPECT_EQ(indexAt(reader, id, 517), 1000);   // camera time 0.017
    EXPECT_EQ(indexAt(reader, id, 1150), 1019);  // camera time 0.65
    // The second slice wants camera time 1.5 to 2.0, after the camera ended: nothing, but its slot counts.
    EXPECT_EQ(indexAt(reader, id, 1450), std::nullopt);
    // A freeze past the camera's end shows its last frame over the whole slot.
    EXPECT_EQ(indexAt(reader, id, 1750), 1029);
    EXPECT_EQ(indexAt(reader, id, 2150), 1029);
    EXPECT_EQ(track.end(), MediaTime::seconds(2.2));
}

TEST_F(CameraComposition, CameraTransformTurnsFromTheBottomLeftOrigin) {
    EXPECT_EQ(CompositionBuilder::cameraTransform(media), (AffineTransform{0, -1, 1, 0, 0, 64}));
    ProjectMedia none = media;
    none.cameraPath.reset();
    EXPECT_EQ(CompositionBuilder::cameraTransform(none), AffineTransform::identity());
    EXPECT_FALSE(CompositionBuilder::buildCamera(none, {makeSlice(0, 1000)}, std::nullopt));
}

TEST_F(CameraComposition, MultiClipCameraFollowsEachSlicesRecording) {
    // A clip recording placed at 60 s with its own camera (no offset); a movie clip at 120 s without one.
    writeMovie(folder / "clip-camera.mp4", testing::pictureSpec(30, 2000));
    auto clipMedia = std::make_shared<ProjectMedia>(folder / "screen.mp4", std::vector<ProjectMedia::AudioSource>{},
                                                    Size{64, 48});
    clipMedia->cameraPath = folder / "clip-camera.mp4";
    media.sources.emplace("REC", SourceMedia(SourceMedia::Recording{clipMedia, Rect01::full(), nullptr}));
    media.sources.emplace("MOV", SourceMedia(SourceMedia::Video{folder / "screen.mp4", {64, 48}, {}}));
    SourceSpans spans(3000, {ClipSource("REC", ClipSource::Kind::recording, "clips/REC.tavrin", "R", 60000, 3000,
                                        ClipFit::fit),
                             ClipSource("MOV", ClipSource::Kind::video, "clips/MOV.mp4", "M", 120000, 3000,
                                        ClipFit::fit)});
    // Host 0.6-1.6 s, the clip recording from its start crossfading in over 500 ms at speed 2, the movie clip.
    const std::vector<Slice> slices = {makeSlice(600, 1600), makeSlice(60000, 61000, 2, 500.0),
                                       makeSlice(120000, 121000)};
    const auto camera = CompositionBuilder::buildCamera(media, slices, spans);
    ASSERT_TRUE(camera);
    CompositionVideoReader reader(*camera);
    const int id = camera->tracks()[0].trackID();
    EXPECT_EQ(indexAt(reader, id, 50), 1004);   // host camera time 0.1 + 0.05
    // The clip's camera starts at the end of the crossfade (output 0.5 + 0.5 s) at source time 60.25 s.
    EXPECT_EQ(indexAt(reader, id, 1010), 2007);
    EXPECT_EQ(indexAt(reader, id, 1600), 2016);
    EXPECT_EQ(indexAt(reader, id, 2600), std::nullopt);  // the movie clip has no camera
}

}  // namespace
}  // namespace tavrin
