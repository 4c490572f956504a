#include <gtest/gtest.h>

#include <vector>

#include "Support/MovieBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Media/Waveform.h"

namespace tavrin {
namespace {

using testing::MovieSpec;
using testing::TemporaryDirectory;

Waveform fromSamples(const std::vector<std::int16_t>& samples, double msPerBucket) {
    Waveform::Builder builder(msPerBucket);
    builder.add(samples.data(), static_cast<int>(samples.size()));
    return builder.finish();
}

TEST(Waveform, BucketsPeaksAndNormalises) {
    // 1.03 s in 100 ms buckets: ten peaks, the last 240 samples dropped.
    std::vector<std::int16_t> samples(8240, 100);
    samples[50] = -32768;  // the loudest counts as full scale
    samples[8100] = 32767;
    const Waveform tenths = fromSamples(samples, 100);
    ASSERT_EQ(tenths.peaks.size(), 10u);
    EXPECT_FLOAT_EQ(tenths.peaks[0], 1.0f);
    EXPECT_NEAR(tenths.peaks[1], 100.0 / 32767, 1e-6);
    EXPECT_EQ(fromSamples(std::vector<std::int16_t>(8000, 5), 10).peaks.size(), 100u);
    EXPECT_EQ(fromSamples(std::vector<std::int16_t>(10, 5), 0.1).peaks.size(), 10u);  // at least one sample each
    // A quiet file stays small: its loudest is divided by 5 % of full scale.
    const Waveform quiet = fromSamples(std::vector<std::int16_t>(800, 655), 10);
    EXPECT_NEAR(quiet.peaks[0], 0.4, 0.001);
    EXPECT_EQ(fromSamples(std::vector<std::int16_t>(800, 0), 10).peaks, std::vector<float>(10, 0.0f));
}

TEST(Waveform, PeakLookupTruncatesTowardZero) {
    Waveform waveform;
    waveform.peaks = {0.5f, 1.0f};
    waveform.msPerBucket = 10;
    EXPECT_FLOAT_EQ(waveform.peakAtSource(-5), 0.5f);
    EXPECT_FLOAT_EQ(waveform.peakAtSource(-15), 0.0f);
    EXPECT_FLOAT_EQ(waveform.peakAtSource(15), 1.0f);
    EXPECT_FLOAT_EQ(waveform.peakAtSource(20), 0.0f);
    waveform.msPerBucket = 0;
    EXPECT_FLOAT_EQ(waveform.peakAtSource(5), 0.0f);
}

TEST(Waveform, LoadsTheFirstAudioTrack) {
    TemporaryDirectory folder;
    MovieSpec tone;
    tone.audioSeconds = 1;
    writeMovie(folder / "tone.m4a", tone);
    const Waveform waveform = Waveform::load(folder / "tone.m4a", 10);
    EXPECT_NEAR(static_cast<double>(waveform.peaks.size()), 100, 1);
    EXPECT_FLOAT_EQ(*std::max_element(waveform.peaks.begin(), waveform.peaks.end()), 1.0f);
    // A steady tone: steady peaks well above silence.
    EXPECT_GT(waveform.peaks[50], 0.5f);
    EXPECT_NEAR(waveform.peaks[50], waveform.peaks[30], 0.1);

    MovieSpec picture;
    picture.frameCount = 2;
    writeMovie(folder / "silent.mp4", picture);
    EXPECT_TRUE(Waveform::load(folder / "silent.mp4", 10).peaks.empty());
}

}  // namespace
}  // namespace tavrin
