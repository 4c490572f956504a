#include <gtest/gtest.h>

#include "CompositionChecks.h"
#include "Support/MovieBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "Support/TimelineFixtures.h"
#include "TavrinCore/Media/MultiCompositionBuilder.h"

namespace tavrin {
namespace {

using testing::indexAt;
using testing::makeSlice;
using testing::MovieSpec;
using testing::TemporaryDirectory;
using Kind = ProjectMedia::AudioSource::Kind;
namespace Multi = MultiCompositionBuilder;

ClipSource clip(const char* id, ClipSource::Kind kind, double baseMs, double durationMs, ClipFit fit = ClipFit::fit) {
    return ClipSource(id, kind, std::string("clips/") + id, id, baseMs, durationMs, fit);
}

TEST(MultiPieces, FadesOwnersAndChannels) {
    ProjectMedia media("host.mp4", {{Kind::microphone, "mic.m4a"}, {Kind::system, "sys.m4a"}}, {2880, 1800});
    media.sources.emplace("MOV", SourceMedia(SourceMedia::Video{"mov.mp4", {1920, 1080}, {}}));
    auto recordingMedia = std::make_shared<ProjectMedia>(
        "rec.mp4", std::vector<ProjectMedia::AudioSource>{{Kind::microphone, "rec-mic.m4a"}, {Kind::system, "rec-sys.m4a"}},
        Size{1000, 500});
    media.sources.emplace("REC", SourceMedia(SourceMedia::Recording{recordingMedia, Rect01{0, 0, 0.5, 1}, nullptr}));
    media.sources.emplace("IMGV", SourceMedia(SourceMedia::Video{"img.mp4", {10, 10}, {}}));
    Multi::Clips clips;
    clips.sources = {clip("MOV", ClipSource::Kind::video, 10000, 5000), clip("REC", ClipSource::Kind::recording, 20000, 5000),
                     clip("IMGV", ClipSource::Kind::image, 30000, 3600000), clip("GONE", ClipSource::Kind::video, 16000, 1000)};

    Slice movie = makeSlice(10000, 12000, 1, 500.0);
    movie.volume = 0.7;
    Slice recording = makeSlice(20000, 22000, 1, 3000.0);
    recording.systemAudioVolume = 0.3;
    const std::vector<Slice> slices = {makeSlice(0, 4000), movie, recording, makeSlice(30000, 31000),
                                       makeSlice(16000, 16500), makeSlice(4000, 5000, 1, std::nullopt, 4500.0)};
    const auto plan = Multi::pieces(clips, media, slices, false, true, false);
    ASSERT_EQ(plan.size(), 6u);
    EXPECT_DOUBLE_EQ(plan[0].fadeOut, 500);
    EXPECT_DOUBLE_EQ(plan[1].start, 3500);
    EXPECT_DOUBLE_EQ(plan[1].fadeIn, 500);
    EXPECT_DOUBLE_EQ(plan[1].fadeOut, 1000);  // half the shorter neighbour
    EXPECT_DOUBLE_EQ(plan[2].fadeIn, 1000);

    // Host: the host movie at base 0 with the channels that are not muted.
    EXPECT_EQ(plan[0].video, (Multi::Piece::Video{"host.mp4", 0, AffineTransform::identity()}));
    EXPECT_FALSE(plan[0].crop);
    EXPECT_EQ(plan[0].audio, (std::vector<Multi::Piece::Audio>{{"sys.m4a", 1}}));
    // A movie clip fits into the host frame and keeps its own sound whatever the microphone mute says.
    EXPECT_EQ(plan[1].video->transform, (AffineTransform{1.5, 0, 0, 1.5, 0, 90}));
    EXPECT_EQ(plan[1].crop, Rect(0, 0, 1920, 1080));
    EXPECT_EQ(plan[1].video->baseMs, 10000);
    EXPECT_EQ(plan[1].audio, (std::vector<Multi::Piece::Audio>{{"mov.mp4", 0.7}}));
    // A recording clip: its own crop, its own channels with the slice's volumes.
    EXPECT_EQ(plan[2].crop, Rect(0, 0, 500, 500));
    EXPECT_EQ(plan[2].audio, (std::vector<Multi::Piece::Audio>{{"rec-sys.m4a", 0.3}}));
    // An image clip (whatever its prepared media) and a clip without media show nothing and are silent.
    for (const std::size_t i : {std::size_t{3}, std::size_t{4}}) {
        EXPECT_TRUE(plan[i].isImage);
        EXPECT_FALSE(plan[i].video);
        EXPECT_TRUE(plan[i].audio.empty());
    }
    // A frozen host slice keeps its picture and has no sound.
    EXPECT_TRUE(plan[5].video);
    EXPECT_TRUE(plan[5].audio.empty());
    EXPECT_TRUE(Multi::needsMulti(std::vector<ClipSource>{}, {makeSlice(0, 1), makeSlice(1, 2, 1, 10.0)}));
    EXPECT_FALSE(Multi::needsMulti(std::vector<ClipSource>{}, {makeSlice(0, 1), makeSlice(1, 2, 1, 0.0)}));
}

// A host recording, a clip recording, a narrow movie clip, a still image and a clip whose media is gone, all
// with tones of their own loudness.
class MultiComposition : public ::testing::Test {
protected:
    void SetUp() override {
        writeMovie(folder / "host.mp4", testing::pictureSpec(60));
        writeMovie(folder / "host-mic.m4a", testing::toneSpec(2));
        writeMovie(folder / "rec.mp4", testing::pictureSpec(60, 800));
        writeMovie(folder / "rec-mic.m4a", testing::toneSpec(2, 0.25));
        MovieSpec narrow = testing::pictureSpec(30, 500);
        narrow.width = 32;
        narrow.audioSeconds = 1;
        narrow.toneAmplitude = 0.4;
        writeMovie(folder / "mov.mp4", narrow);

        media = ProjectMedia(folder / "host.mp4", {{Kind::microphone, folder / "host-mic.m4a"}}, {64, 48});
        auto recording = std::make_shared<ProjectMedia>(
            folder / "rec.mp4", std::vector<ProjectMedia::AudioSource>{{Kind::microphone, folder / "rec-mic.m4a"}},
            Size{64, 48});
        media.sources.emplace("REC", SourceMedia(SourceMedia::Recording{recording, Rect01::full(), nullptr}));
        media.sources.emplace("MOV", SourceMedia(SourceMedia::Video{folder / "mov.mp4", {32, 48}, {}}));
        media.sources.emplace("IMG", SourceMedia(SourceMedia::Image{folder / "img.png", {64, 48}}));
        clips.sources = {clip("REC", ClipSource::Kind::recording, 60000, 2000),
                         clip("MOV", ClipSource::Kind::video, 120000, 1000),
                         clip("IMG", ClipSource::Kind::image, 180000, 3600000),
                         clip("GONE", ClipSource::Kind::video, 3900000, 1000)};
        slices = {makeSlice(0, 1000),         makeSlice(60000, 61000, 1, 200.0), makeSlice(120000, 121500),
                  makeSlice(180000, 180500), makeSlice(1000, 1500, 2),           makeSlice(3900000, 3900500)};
    }

    TemporaryDirectory folder;
    ProjectMedia media;
    Multi::Clips clips;
    std::vector<Slice> slices;
};

TEST_F(MultiComposition, DecodesTheFrameEachPiecePredicts) {
    const Multi::Result result = Multi::build(clips, media, slices, true, false, false, true);
    EXPECT_EQ(result.missingSourceIDs, (std::vector<std::string>{"GONE"}));
    EXPECT_EQ(result.composition.duration(), MediaTime::seconds(5.3));  // the filler reaches the scene's end
    CompositionVideoReader reader(result.composition, result.videoComposition);
    const int lane0 = 1;
    const int lane1 = 2;
    struct Expectation {
        int lane;
        double outputMs;
        std::optional<int> index;
    };
    const Expectation table[] = {
        {lane0, 17, 0},           {lane0, 517, 15},          {lane0, 983, 29},  // host
        {lane1, 817, 800},        {lane1, 917, 803},         {lane1, 1783, 829},  // clip recording, fading in
        {lane0, 1817, 500},       {lane0, 2783, 529},                             // movie clip
        {lane0, 2900, 529},       {lane0, 3290, 529},                             // its last frame held
        {lane1, 3500, std::nullopt},                                              // still image
        {lane0, 3817, 30},        {lane0, 4450, 39},         {lane0, 4790, 44},   // host at half speed
        {lane1, 5000, std::nullopt},                                              // clip without media
    };
    for (const Expectation& e : table) {
        EXPECT_EQ(indexAt(reader, e.lane, e.outputMs), e.index) << e.outputMs;
    }
}

TEST_F(MultiComposition, InstructionsStackFadeAndPlacePictures) {
    const Multi::Result result = Multi::build(clips, media, slices, true, false, false, false);
    const VideoComposition& video = result.videoComposition;
    EXPECT_EQ(video.renderSize, (Size{64, 48}));
    std::vector<double> starts;
    for (const auto& instruction : video.instructions) {
        starts.push_back(instruction.timeRange.start.toMilliseconds());
    }
    EXPECT_EQ(starts, (std::vector<double>{0, 800, 1000, 1800, 3300, 3800, 4800}));
    const VideoCompositionInstruction& fade = video.instructions[1];
    ASSERT_EQ(fade.layers.size(), 2u);
    EXPECT_EQ(fade.layers[0].trackID, 2);
    EXPECT_EQ(fade.layers[0].opacityRamp, (ValueRamp{0, 1, fade.timeRange}));
    EXPECT_FALSE(fade.layers[1].opacityRamp);
    EXPECT_TRUE(video.instructions[4].layers.empty());  // the still image's span is black

    CompositionVideoReader reader(result.composition, result.videoComposition);
    // Mid-fade, a block that is dark in the host frame (27) and light in the clip's (803) is half grey.
    const QImage blended = reader.imageAt(MediaTime::milliseconds(900));
    ASSERT_EQ(blended.size(), QSize(64, 48));
    EXPECT_NEAR(qGray(blended.pixel(40, 8)), 128, 30);
    // The narrow movie clip stands centred with black beside it.
    const QImage narrow = reader.imageAt(MediaTime::milliseconds(1817));
    EXPECT_EQ(qGray(narrow.pixel(4, 24)), 0);
    EXPECT_EQ(qGray(narrow.pixel(60, 24)), 0);
    EXPECT_EQ(testing::frameIndexFromPixels(32, 48, [&](int x, int y) { return qGray(narrow.pixel(16 + x, y)); }), 500);
    EXPECT_EQ(qGray(reader.imageAt(MediaTime::milliseconds(3500)).pixel(32, 24)), 0);
}

TEST_F(MultiComposition, SoundsCrossAndStopWithTheirPieces) {
    const Multi::Result result = Multi::build(clips, media, slices, false, false, false, false);
    ASSERT_TRUE(result.audioMix);
    // Host and movie sound share track 0-0 on lane 0; the clip recording's is 1-0.
    EXPECT_EQ(result.composition.tracks(MediaType::audio).size(), 2u);
    CompositionAudioRenderer renderer(result.composition, result.audioMix);
    const std::vector<float> samples = testing::renderAll(renderer);
    const double unit = 1 / std::sqrt(2.0);
    EXPECT_NEAR(testing::rms(samples, 300, 700), 0.5 * unit, 0.03);     // host
    EXPECT_NEAR(testing::rms(samples, 1200, 1700), 0.25 * unit, 0.02);  // clip recording
    EXPECT_NEAR(testing::rms(samples, 1900, 2700), 0.4 * unit, 0.03);   // movie clip
    EXPECT_LT(testing::rms(samples, 2850, 3750), 0.01);                 // no held sound, no image sound
    EXPECT_NEAR(testing::rms(samples, 3900, 4700), 0.5 * unit, 0.03);   // host at half speed, same pitch level
    // Across the crossfade the host falls while the clip rises.
    const double early = testing::rms(samples, 800, 850);
    const double late = testing::rms(samples, 950, 1000);
    EXPECT_GT(early, late);
    const AudioMixInputParameters* clipSound = result.audioMix->parameters(result.composition.tracks(MediaType::audio)[1]->trackID());
    ASSERT_NE(clipSound, nullptr);
    EXPECT_FLOAT_EQ(clipSound->volumeAt(MediaTime::milliseconds(900)), 0.5f);
}

TEST_F(MultiComposition, EmptyPlansAndTimelineChoice) {
    const Multi::Result empty = Multi::build(clips, media, {}, false, false, false, true);
    EXPECT_TRUE(empty.composition.tracks().empty());
    EXPECT_TRUE(empty.videoComposition.instructions.empty());
    EXPECT_EQ(empty.videoComposition.renderSize, (Size{64, 48}));
    EXPECT_FALSE(empty.audioMix);

    const auto single = Multi::timeline(Multi::Clips{}, media, {makeSlice(0, 1000)}, false, false, false, true);
    EXPECT_FALSE(single.videoComposition);
    EXPECT_TRUE(single.audioMix);
    const auto multi = Multi::timeline(clips, media, {makeSlice(0, 1000)}, false, false, false, true);
    EXPECT_TRUE(multi.videoComposition);
}

}  // namespace
}  // namespace tavrin
