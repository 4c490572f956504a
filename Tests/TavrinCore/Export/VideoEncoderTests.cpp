#include <gtest/gtest.h>

#include <dirent.h>

#include <cmath>
#include <future>
#include <random>
#include <thread>

#include "EncoderTestSessions.h"
#include "H264Builders.h"
#include "Support/EncoderFixtures.h"
#include "Support/OpenH264TestLane.h"
#include "Support/X264TestLane.h"
#include "TavrinCore/Export/H264AnnexB.h"
#include "TavrinCore/Export/H264ParameterSets.h"
#include "TavrinCore/Export/VideoEncoder.h"
#include "TavrinCore/Foundation/CancellationError.h"
#include "TavrinCore/Foundation/StudioError.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::CollectingInput;
using testing::ScriptedFactory;
using testing::X264TestLane;

constexpr int width = 128;
constexpr int height = 96;
constexpr double fps = 30;
// 2 s runs at 30 frames per second.
constexpr int runFrames = 60;

MediaTime ptsOf(int index) { return MediaTime::make(index * 2000, 60000); }

void encodeFrame(VideoEncoder& encoder, int index) {
    encoder.encode(testing::indexedPixelBuffer(width, height, index), index, ptsOf(index), index / fps);
}

// The export's use of an encoder: frame 0 first, flushed, then every frame with the writer draining after each,
// then a flush and a last drain.
void encodeAll(VideoEncoder& encoder, int frames, CollectingInput& input) {
    for (int i = 0; i < frames; ++i) {
        encodeFrame(encoder, i);
        if (i == 0) {
            encoder.flush();
        }
        encoder.drain(input);
    }
    encoder.flush();
    encoder.drain(input);
}

// Every frame once, in order, decoding to its own index without a decoder error.
void expectFrameForFrame(const std::vector<VideoSample>& samples, int frames, const VideoFormat& format) {
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        EXPECT_EQ(samples[static_cast<std::size_t>(i)].pts, ptsOf(i)) << i;
    }
    const testing::DecodedTrack track = testing::decodeTrack(format, samples);
    EXPECT_EQ(track.errors, 0) << (track.messages.empty() ? "" : track.messages.front());
    std::vector<int> expected(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        expected[static_cast<std::size_t>(i)] = i;
    }
    EXPECT_EQ(track.indexes, expected);
}

// Whether the sample's first picture unit is an IDR picture, which refers to nothing before it and restarts the
// picture order count: H.264 type 5, HEVC IDR_W_RADL (19) or IDR_N_LP (20).
bool startsWithIDR(const VideoSample& sample, ExportCodec codec) {
    const std::vector<std::uint8_t>& data = *sample.data;
    for (std::size_t at = 0; at + 4 < data.size();) {
        const std::size_t length = (std::size_t{data[at]} << 24) | (std::size_t{data[at + 1]} << 16) |
                                   (std::size_t{data[at + 2]} << 8) | data[at + 3];
        const std::uint8_t header = data[at + 4];
        if (codec == ExportCodec::h265) {
            const int type = (header >> 1) & 0x3F;
            if (type < 32) {
                return type == 19 || type == 20;
            }
        } else if (const int type = header & 0x1F; type >= 1 && type <= 5) {
            return type == 5;
        }
        at += 4 + length;
    }
    return false;
}

int threadCount() {
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks)) {
            count += entry->d_name[0] != '.';
        }
        closedir(tasks);
    }
    return count;
}

std::string renderDetail(const std::function<void()>& action) {
    try {
        action();
    } catch (const StudioError& error) {
        EXPECT_EQ(error.errorCase(), StudioError::Case::render);
        return error.detail();
    }
    return "(no error)";
}

}  // namespace

void PrintTo(const H264EncodeStats& stats, std::ostream* out) {
    *out << "{hardwareRuns " << stats.hardwareRuns << ", cpuRuns " << stats.cpuRuns << ", fallbacks "
         << stats.fallbacks << ", reason " << stats.fallbackReason.value_or("(none)") << ", retagFailures "
         << stats.retagFailures << ", heldBackRuns " << stats.heldBackRuns << "}";
}

namespace {

// --- Construction ---

TEST(VideoEncoder, ChoosesLanesAndRateControlFromItsSessions) {
    struct Case {
        const char* name;
        ExportCodec codec;
        bool supportsQP;
        int sessionLimit;
        int lanesWanted;
        int lanes;
        RateControl rateControl;
        double run;
        int cpuLanes;
    };
    const double socialBitrate = std::floor(fps * (width * height) * 0.05);
    const Case cases[] = {
        {"quantiser sessions", ExportCodec::h264, true, 100, 3, 3, RateControl::quantizer(24), 2, 1},
        {"at least one lane", ExportCodec::h264, true, 100, 0, 1, RateControl::quantizer(24), 2, 1},
        {"the second session fails", ExportCodec::h264, true, 1, 2, 1, RateControl::quantizer(24), 2, 1},
        {"no base QP", ExportCodec::h264, false, 100, 2, 1, RateControl::bitrate(socialBitrate), 0.5, 0},
        {"HEVC takes no software lanes", ExportCodec::h265, true, 100, 2, 2, RateControl::quantizer(24), 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedFactory factory;
        factory.script.supportsQP = c.supportsQP;
        factory.script.sessionLimit = c.sessionLimit;
        const std::vector<std::shared_ptr<CPUEncoderLane>> lanes{std::make_shared<X264TestLane>(X264TestLane::Settings{})};
        VideoEncoder encoder(c.codec, width, height, fps, ExportQuality::socialMedia, c.lanesWanted, lanes,
                             CPULaneAssignment::cpuOnly, factory);
        EXPECT_EQ(encoder.hardwareLaneCount(), c.lanes);
        EXPECT_EQ(encoder.rateControl(), c.rateControl);
        EXPECT_EQ(encoder.keyFrameRun(), c.run);
        EXPECT_EQ(encoder.cpuLaneCount(), c.cpuLanes);
        EXPECT_EQ(encoder.frameDuration(), MediaTime::make(1, 30));
        EXPECT_EQ(encoder.runQP(), 22);
    }

    ScriptedFactory bitrateOnly;
    bitrateOnly.script.supportsQP = false;
    const VideoEncoder full(ExportCodec::h264, 1920, 1080, 30, ExportQuality::studio, 2, {}, CPULaneAssignment::cpuOnly,
                            bitrateOnly);
    EXPECT_EQ(full.rateControl(), RateControl::bitrate(18'662'400));
    EXPECT_EQ(full.keyFrameRun(), 0.5);

    ScriptedFactory none;
    none.script.sessionLimit = 0;
    EXPECT_EQ(renderDetail([&] {
                  VideoEncoder(ExportCodec::h264, 1920, 1080, 30, ExportQuality::studio, 2, {},
                               CPULaneAssignment::cpuOnly, none);
              }),
              "no H.264 encoder for 1920\u00D71080");
    EXPECT_EQ(renderDetail([&] {
                  VideoEncoder(ExportCodec::h265, 1280, 720, 30, ExportQuality::studio, 2, {},
                               CPULaneAssignment::cpuOnly, none);
              }),
              "no HEVC encoder for 1280\u00D7720");
}

// --- Hardware lanes ---

TEST(VideoEncoder, DrainsInFrameOrderUnderRandomLaneDelays) {
    for (const ExportCodec codec : {ExportCodec::h264, ExportCodec::h265}) {
        SCOPED_TRACE(ExportCodecs::title(codec));
        ScriptedFactory factory;
        std::mutex randomLock;
        std::mt19937 random(static_cast<unsigned>(codec == ExportCodec::h264 ? 1 : 2));
        factory.script.beforeEncode = [&](int lane, int) {
            int delayUs = 0;
            {
                std::lock_guard lock(randomLock);
                // Lane 0 is the slowest, so later runs finish before earlier ones.
                delayUs = std::uniform_int_distribution<int>(0, lane == 0 ? 3000 : 600)(random);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        };
        VideoEncoder encoder(codec, width, height, fps, ExportQuality::socialMedia, 3, {}, CPULaneAssignment::cpuOnly,
                             factory);
        ASSERT_EQ(encoder.hardwareLaneCount(), 3);
        CollectingInput input;
        const int frames = 5 * runFrames;
        int waitingSeen = 0;
        for (int i = 0; i < frames; ++i) {
            // Frame 60 comes a rounding error before the 2 s mark and still starts run 1.
            const double time = i == runFrames ? std::nextafter(2.0, 0.0) : i / fps;
            encoder.encode(testing::indexedPixelBuffer(width, height, i), i, ptsOf(i), time);
            input.ready = i % 7 != 3;
            waitingSeen = std::max(waitingSeen, encoder.drain(input));
        }
        input.ready = true;
        encoder.flush();
        encoder.drain(input);
        expectFrameForFrame(input.samples, frames, *encoder.firstFormat());
        for (int run = 0; run < 5; ++run) {
            const VideoSample& first = input.samples[static_cast<std::size_t>(run * runFrames)];
            EXPECT_TRUE(first.isSync()) << "run " << run;
            // Also a lane's second run, which follows another lane's pictures.
            EXPECT_TRUE(startsWithIDR(first, codec)) << "run " << run;
        }
        EXPECT_GT(waitingSeen, 0) << "samples waited while the writer was not ready";
        EXPECT_GT(encoder.peak(), 1);
        EXPECT_EQ(encoder.runStats().hardwareRuns, 5);
    }
}

TEST(VideoEncoder, HoldsFinishedFramesUntilEveryEarlierOneIsDone) {
    ScriptedFactory factory;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> laneOneAnswers{0};
    factory.script.beforeEncode = [&](int lane, int index) {
        if (lane == 0 && index == 0) {
            released.wait();
        }
    };
    factory.script.afterAnswer = [&](int lane, int) { laneOneAnswers += lane == 1; };
    VideoEncoder encoder(ExportCodec::h264, width, height, fps, ExportQuality::webHigh, 2, {},
                         CPULaneAssignment::cpuOnly, factory);
    // A short run 0 (frames 0 to 9, held back on lane 0 from frame 0 on) and a run 1 of 60 frames.
    constexpr int shortRun = 10;
    constexpr int frames = shortRun + runFrames;
    for (int i = 0; i < frames; ++i) {
        const double time = i < shortRun ? i * 0.01 : 2 + (i - shortRun) / fps;
        encoder.encode(testing::indexedPixelBuffer(width, height, i), i, ptsOf(i), time);
    }
    // Run 1 went to lane 1, the less busy one, which answers (all but the frames its encoder's threads still
    // hold) while frame 0 waits.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (laneOneAnswers < runFrames / 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_GE(laneOneAnswers, runFrames / 2);
    CollectingInput input;
    EXPECT_EQ(encoder.drain(input), 0);
    EXPECT_TRUE(input.samples.empty());

    release.set_value();
    encoder.flush();
    input.ready = false;
    EXPECT_EQ(encoder.drain(input), frames) << "an input that is not ready takes nothing";
    EXPECT_TRUE(input.samples.empty());
    input.ready = true;
    std::vector<int> seen;
    EXPECT_EQ(encoder.drain(input, [&](const VideoSample& sample) { seen.push_back(testing::frameIndexAt(sample.pts, fps)); }),
              0);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(frames));
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    expectFrameForFrame(input.samples, frames, *encoder.firstFormat());
    EXPECT_TRUE(input.samples[shortRun].isSync());

    encoder.encode(testing::indexedPixelBuffer(width, height, frames), frames, ptsOf(frames), 4);
    encoder.flush();
    CollectingInput refusing;
    refusing.refuses = true;
    EXPECT_EQ(renderDetail([&] { encoder.drain(refusing); }), "writing H.264 video failed");
}

TEST(VideoEncoder, EncodesALostFrameAgainFromThatFrameOn) {
    struct Case {
        const char* name;
        std::function<void(VideoEncoder&, ScriptedFactory&)> setUp;
        std::string failure;
    };
    const Case cases[] = {
        {"dropped three times, then encoded",
         [](VideoEncoder& encoder, ScriptedFactory&) {
             encoder.setDropsFrame([](int index, int attempt) { return index == 70 && attempt < 3; });
         },
         ""},
        {"a lagging session drops a frame after taking the next ones",
         [](VideoEncoder&, ScriptedFactory& factory) {
             auto dropped = std::make_shared<std::atomic<bool>>(false);
             factory.script.heldAnswers = 3;
             factory.script.dropsAnswer = [dropped](int index) { return index == 75 && !dropped->exchange(true); };
         },
         ""},
        {"dropped a fourth time",
         [](VideoEncoder& encoder, ScriptedFactory&) {
             encoder.setDropsFrame([](int index, int) { return index == 70; });
         },
         "the encoder dropped frame 70"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedFactory factory;
        VideoEncoder encoder(ExportCodec::h264, width, height, fps, ExportQuality::socialMedia, 1, {},
                             CPULaneAssignment::cpuOnly, factory);
        c.setUp(encoder, factory);
        CollectingInput input;
        if (!c.failure.empty()) {
            EXPECT_EQ(renderDetail([&] { encodeAll(encoder, 2 * runFrames, input); }), c.failure);
            EXPECT_EQ(renderDetail([&] { encoder.throwIfFailed(); }), c.failure) << "failures are sticky";
            continue;
        }
        encodeAll(encoder, 2 * runFrames, input);
        expectFrameForFrame(input.samples, 2 * runFrames, *encoder.firstFormat());
    }
}

TEST(VideoEncoder, CancellationStopsEverythingAndLeavesNoThread) {
    const int threadsBefore = threadCount();
    {
        ScriptedFactory factory;
        factory.script.beforeEncode = [](int, int) { std::this_thread::sleep_for(2ms); };
        auto slow = std::make_shared<X264TestLane>(X264TestLane::Settings{});
        VideoEncoder encoder(ExportCodec::h264, width, height, fps, ExportQuality::socialMedia, 2, {slow},
                             CPULaneAssignment::cpuOnly, factory);
        std::atomic<int> encoded{0};
        std::thread producer([&] {
            try {
                for (int i = 0; i < 10 * runFrames; ++i) {
                    encodeFrame(encoder, i);
                    if (i == 0) {
                        encoder.flush();
                    }
                    ++encoded;
                }
                ADD_FAILURE() << "the producer was never stopped";
            } catch (const CancellationError&) {
            }
        });
        while (encoded < runFrames + 20) {
            std::this_thread::sleep_for(1ms);
        }
        encoder.cancel();
        producer.join();
        EXPECT_GE(slow->cancels, 1) << "every software lane is cancelled";
        CollectingInput input;
        EXPECT_THROW(encoder.drain(input), CancellationError);
        EXPECT_THROW(encoder.flush(), CancellationError);
        EXPECT_THROW(encodeFrame(encoder, 10 * runFrames), CancellationError);
        std::this_thread::sleep_for(50ms);
        EXPECT_THROW(encoder.drain(input), CancellationError);
        EXPECT_TRUE(input.samples.empty()) << "late answers change nothing";
        EXPECT_LT(encoded, 10 * runFrames);
    }
    EXPECT_EQ(threadCount(), threadsBefore);
}

// --- Software lanes ---

// A lane that answers late: its calls wait until the lane is stopped.
class StuckLane : public CPUEncoderLane {
public:
    ParameterSets parameterSets() const override { return inner.parameterSets(); }
    std::vector<std::uint8_t> encodeRun(const std::vector<PixelBuffer>&, bool, int) override {
        std::unique_lock lock(mutex);
        stopped.wait(lock, [&] { return cancelled || abandoned; });
        throw std::runtime_error("stopped");
    }
    void cancel() override {
        std::lock_guard lock(mutex);
        cancelled = true;
        stopped.notify_all();
    }
    void abandon() override {
        std::lock_guard lock(mutex);
        abandoned = true;
        stopped.notify_all();
    }

    X264TestLane inner{X264TestLane::Settings{}};
    std::mutex mutex;
    std::condition_variable stopped;
    bool cancelled = false;
    bool abandoned = false;
};

// A libx264 lane whose calls go wrong in a chosen way.
class FaultyLane : public X264TestLane {
public:
    enum class Fault { losesLastPicture, throws };
    explicit FaultyLane(Fault fault) : X264TestLane(Settings{}), fault_(fault) {}

    std::vector<std::uint8_t> encodeRun(const std::vector<PixelBuffer>& frames, bool startsRun, int qp) override {
        if (fault_ == Fault::throws) {
            throw std::runtime_error("the helper process ended");
        }
        const std::vector<std::uint8_t> stream = X264TestLane::encodeRun(frames, startsRun, qp);
        auto units = H264AnnexB::accessUnits(H264AnnexB::nalUnits(stream));
        units.pop_back();
        std::vector<std::vector<std::uint8_t>> nals;
        for (const auto& unit : units) {
            nals.insert(nals.end(), unit.nals.begin(), unit.nals.end());
        }
        return testing::annexB(nals);
    }

private:
    Fault fault_;
};

// A lane whose parameter sets can't be spliced (CAVLC).
class CAVLCLane : public X264TestLane {
public:
    CAVLCLane() : X264TestLane(Settings{}) {}
    ParameterSets parameterSets() const override {
        ParameterSets sets = X264TestLane::parameterSets();
        sets.pps = testing::makePPS({.cabac = false});
        return sets;
    }
};

TEST(VideoEncoder, SplicesSoftwareRunsIntoTheHardwareStream) {
    const int frames = 5 * runFrames;
    struct Case {
        const char* name;
        std::function<std::vector<std::shared_ptr<CPUEncoderLane>>()> lanes;
        std::function<void(VideoEncoder&)> setUp;
        H264EncodeStats stats;
        std::vector<bool> retired;
        // The samples are on the shared format.
        bool merged;
        std::function<void(const std::vector<std::shared_ptr<CPUEncoderLane>>&)> check;
    };
    auto asked = std::make_shared<std::atomic<int>>(0);
    const Case cases[] = {
        {"two libx264 lanes with settings of their own",
         [] {
             return std::vector<std::shared_ptr<CPUEncoderLane>>{std::make_shared<X264TestLane>(X264TestLane::Settings{}),
                                                                 std::make_shared<X264TestLane>(X264TestLane::Settings{})};
         },
         {},
         {.hardwareRuns = 1, .cpuRuns = 4},
         {false, false},
         true},
        {"an OpenH264 lane",
         []() -> std::vector<std::shared_ptr<CPUEncoderLane>> {
             auto lane = testing::OpenH264TestLane::open(width, height, fps, 22);
             if (!lane) {
                 ADD_FAILURE() << "OpenH264 (libopenh264.so.7) does not open";
                 return {};
             }
             return {std::shared_ptr<CPUEncoderLane>(std::move(lane))};
         },
         {},
         {.hardwareRuns = 1, .cpuRuns = 4},
         {false},
         true},
        {"a second lane with other parameter sets",
         [] {
             return std::vector<std::shared_ptr<CPUEncoderLane>>{
                 std::make_shared<X264TestLane>(X264TestLane::Settings{}),
                 std::make_shared<X264TestLane>(X264TestLane::Settings{.slices = 1, .references = 4})};
         },
         {},
         {.hardwareRuns = 1, .cpuRuns = 4, .fallbacks = 1, .fallbackReason = "format: lane 1 has other parameter sets"},
         {false, true},
         true},
        {"a lane that does not answer in time",
         [] { return std::vector<std::shared_ptr<CPUEncoderLane>>{std::make_shared<StuckLane>()}; },
         [](VideoEncoder& encoder) { encoder.setCallTimeout(300ms); },
         {.hardwareRuns = 4, .cpuRuns = 1, .fallbacks = 1, .fallbackReason = "timeout"},
         {true},
         true,
         [](const std::vector<std::shared_ptr<CPUEncoderLane>>& lanes) {
             const auto& stuck = static_cast<const StuckLane&>(*lanes[0]);
             EXPECT_TRUE(stuck.abandoned) << "a lane that timed out is abandoned";
             EXPECT_FALSE(stuck.cancelled) << "and not cancelled";
         }},
        {"a lane that loses a picture",
         [] {
             return std::vector<std::shared_ptr<CPUEncoderLane>>{
                 std::make_shared<FaultyLane>(FaultyLane::Fault::losesLastPicture)};
         },
         {},
         // The text counts the frames of the call, which depends on how far the producer was ahead.
         {.hardwareRuns = 4, .cpuRuns = 1, .fallbacks = 1, .fallbackReason = "rejected: unsupportedShape(\"*"},
         {true},
         true},
        {"a lane that fails",
         [] { return std::vector<std::shared_ptr<CPUEncoderLane>>{std::make_shared<FaultyLane>(FaultyLane::Fault::throws)}; },
         {},
         {.hardwareRuns = 4, .cpuRuns = 1, .fallbacks = 1, .fallbackReason = "error: the helper process ended"},
         {true},
         true},
        {"lanes whose sets can't be spliced",
         [] {
             return std::vector<std::shared_ptr<CPUEncoderLane>>{std::make_shared<CAVLCLane>(), std::make_shared<CAVLCLane>()};
         },
         {},
         {.hardwareRuns = 5, .fallbacks = 2, .fallbackReason = "format: unsupportedShape(\"CAVLC\")"},
         {true, true},
         false},
        {"a hardware sample that can't move onto the shared format at first",
         [] { return std::vector<std::shared_ptr<CPUEncoderLane>>{std::make_shared<X264TestLane>(X264TestLane::Settings{})}; },
         [](VideoEncoder& encoder) {
             encoder.setFailsRetag([](int index, int attempt) { return index == 30 && attempt == 0; });
         },
         {.hardwareRuns = 1,
          .cpuRuns = 4,
          .fallbackReason = "retag: unsupportedShape(\"hardware parameter sets changed since the format was merged\")",
          .retagFailures = 1},
         {false},
         true},
        {"the owner refuses software lanes from run 2 on",
         [] { return std::vector<std::shared_ptr<CPUEncoderLane>>{std::make_shared<X264TestLane>(X264TestLane::Settings{})}; },
         [asked](VideoEncoder& encoder) { encoder.setCPULanesAllowed([asked] { return ++*asked < 2; }); },
         {.hardwareRuns = 4, .cpuRuns = 1, .heldBackRuns = 3},
         {false},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::shared_ptr<CPUEncoderLane>> lanes = c.lanes();
        if (lanes.empty()) {
            continue;
        }
        ScriptedFactory factory;
        VideoEncoder encoder(ExportCodec::h264, width, height, fps, ExportQuality::socialMedia, 2, lanes,
                             CPULaneAssignment::cpuOnly, factory);
        if (c.setUp) {
            c.setUp(encoder);
        }
        CollectingInput input;
        encodeAll(encoder, frames, input);
        H264EncodeStats stats = encoder.runStats();
        if (c.stats.fallbackReason && c.stats.fallbackReason->ends_with("*") && stats.fallbackReason) {
            const std::string prefix = c.stats.fallbackReason->substr(0, c.stats.fallbackReason->size() - 1);
            EXPECT_TRUE(stats.fallbackReason->starts_with(prefix)) << *stats.fallbackReason;
            EXPECT_NE(stats.fallbackReason->find(" pictures for "), std::string::npos) << *stats.fallbackReason;
            stats.fallbackReason = c.stats.fallbackReason;
        }
        EXPECT_EQ(stats, c.stats);
        for (std::size_t n = 0; n < c.retired.size(); ++n) {
            EXPECT_EQ(encoder.isCPULaneRetired(static_cast<int>(n)), c.retired[n]) << "lane " << n;
        }
        const std::shared_ptr<const VideoFormat> format = c.merged ? encoder.mergedFormat() : encoder.firstFormat();
        ASSERT_TRUE(format);
        for (const VideoSample& sample : input.samples) {
            ASSERT_TRUE(sample.format);
            EXPECT_EQ(*sample.format, *format);
        }
        if (c.check) {
            c.check(lanes);
        }
        expectFrameForFrame(input.samples, frames, *format);
    }
    EXPECT_EQ(*asked, 2) << "a refusal is final: the owner is not asked again";
}

TEST(VideoEncoder, GivesSoftwareLanesTheirRunsInTurn) {
    auto first = std::make_shared<X264TestLane>(X264TestLane::Settings{});
    auto second = std::make_shared<X264TestLane>(X264TestLane::Settings{});
    ScriptedFactory factory;
    VideoEncoder encoder(ExportCodec::h264, width, height, fps, ExportQuality::socialMedia, 1, {first, second},
                         CPULaneAssignment::cpuOnly, factory);
    CollectingInput input;
    encodeAll(encoder, 5 * runFrames, input);
    // Runs 1 and 3 on lane 0, runs 2 and 4 on lane 1; a call carries at most 8 frames of one run.
    EXPECT_EQ(first->framesEncoded, 2 * runFrames);
    EXPECT_EQ(second->framesEncoded, 2 * runFrames);
    EXPECT_LE(first->largestBatch, 8);
    EXPECT_LE(second->largestBatch, 8);
    EXPECT_EQ(first->cancels, 0);
    expectFrameForFrame(input.samples, 5 * runFrames, *encoder.mergedFormat());

    // Split: a run goes to the software lane only while it is less loaded than the least busy hardware lane.
    ScriptedFactory gated;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    gated.script.beforeEncode = [&](int, int index) {
        if (index == runFrames - 1) {
            released.wait();
        }
    };
    auto lane = std::make_shared<X264TestLane>(X264TestLane::Settings{});
    VideoEncoder split(ExportCodec::h264, width, height, fps, ExportQuality::socialMedia, 1, {lane},
                       CPULaneAssignment::split, gated);
    CollectingInput splitInput;
    encodeFrame(split, 0);
    split.flush();
    for (int i = 1; i < 2 * runFrames; ++i) {
        encodeFrame(split, i);
    }
    release.set_value();
    split.flush();
    for (int i = 2 * runFrames; i < 3 * runFrames; ++i) {
        encodeFrame(split, i);
    }
    split.flush();
    split.drain(splitInput);
    // Run 1 found the hardware lane holding the end of run 0 back; run 2 found it idle after the flush.
    EXPECT_EQ(split.runStats(), (H264EncodeStats{.hardwareRuns = 2, .cpuRuns = 1}));
    EXPECT_EQ(lane->framesEncoded, runFrames);
    expectFrameForFrame(splitInput.samples, 3 * runFrames, *split.mergedFormat());
}

TEST(VideoEncoder, FailsWhenAHardwareSampleNeverMovesOntoTheSharedFormat) {
    ScriptedFactory factory;
    VideoEncoder encoder(ExportCodec::h264, width, height, fps, ExportQuality::socialMedia, 1,
                         {std::make_shared<X264TestLane>(X264TestLane::Settings{})}, CPULaneAssignment::cpuOnly,
                         factory);
    encoder.setFailsRetag([](int index, int) { return index == 30; });
    CollectingInput input;
    EXPECT_EQ(renderDetail([&] { encodeAll(encoder, runFrames, input); }),
              "the encoder's parameter sets changed at frame 30");
    EXPECT_EQ(encoder.runStats().retagFailures, 4);
}

TEST(H264EncodeStats, ComparesEveryFieldAndKnowsALaneFailed) {
    EXPECT_FALSE(H264EncodeStats{}.laneFailed());
    EXPECT_TRUE(H264EncodeStats{.fallbacks = 1}.laneFailed());
    EXPECT_NE((H264EncodeStats{.cpuRuns = 2, .fallbackReason = "timeout"}), (H264EncodeStats{.cpuRuns = 2}));
    EXPECT_EQ((H264EncodeStats{1, 2, 3, "x", 4, 5}), (H264EncodeStats{1, 2, 3, "x", 4, 5}));

    struct CancelOnly : CPUEncoderLane {
        ParameterSets parameterSets() const override { return {}; }
        std::vector<std::uint8_t> encodeRun(const std::vector<PixelBuffer>&, bool, int) override { return {}; }
        void cancel() override { ++cancels; }
        int cancels = 0;
    } lane;
    lane.abandon();
    EXPECT_EQ(lane.cancels, 1) << "abandon() is cancel() unless a lane does more";
}

}  // namespace
}  // namespace tavrin
