#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "TavrinCore/Capture/CaptureFormats.h"
#include "TavrinCore/Capture/FrameRetimer.h"

namespace tavrin {
namespace {

constexpr std::int64_t ms = 1'000'000;

struct TimedFrame {
    std::optional<std::int64_t> frameNs;
    std::int64_t arrivalNs;
    std::optional<std::int64_t> expected;
    bool onHostClock;
};

struct RetimingCase {
    const char* name;
    bool alwaysHostClock;
    std::vector<TimedFrame> frames;
};

class FrameRetiming : public ::testing::TestWithParam<RetimingCase> {};

TEST_P(FrameRetiming, GivesEachFrameItsTimeOrDropsIt) {
    FrameRetimer retimer(GetParam().alwaysHostClock);
    int n = 0;
    for (const TimedFrame& frame : GetParam().frames) {
        EXPECT_EQ(retimer.time(frame.frameNs, frame.arrivalNs), frame.expected) << "frame " << n;
        EXPECT_EQ(retimer.usesHostClock(), frame.onHostClock) << "frame " << n;
        ++n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, FrameRetiming,
    ::testing::Values(
        // A camera takes the arrival time from its first frame, whatever the device says.
        RetimingCase{"camera", true, {{0, 1000 * ms, 1000 * ms, true}, {5 * ms, 1033 * ms, 1033 * ms, true}}},
        // A device whose times stay within 0.1 s keeps them; exactly 0.1 s apart is still trusted.
        RetimingCase{"trusted",
                     false,
                     {{990 * ms, 1000 * ms, 990 * ms, false},
                      {1023 * ms, 1040 * ms, 1023 * ms, false},
                      {1156 * ms, 1056 * ms, 1156 * ms, false}}},
        // The first frame more than 0.1 s off switches to arrival times for good, even when later frames agree.
        RetimingCase{"jumping",
                     false,
                     {{1000 * ms, 1000 * ms, 1000 * ms, false},
                      {3033 * ms, 1033 * ms, 1033 * ms, true},
                      {1066 * ms, 1066 * ms, 1066 * ms, true}}},
        // A frame with no usable time switches at once.
        RetimingCase{"no time", false, {{std::nullopt, 500 * ms, 500 * ms, true}}},
        // Equal and earlier times are dropped without moving the last time; the next later one passes.
        RetimingCase{"running backwards",
                     false,
                     {{1000 * ms, 1000 * ms, 1000 * ms, false},
                      {1000 * ms, 1010 * ms, std::nullopt, false},
                      {980 * ms, 1020 * ms, std::nullopt, false},
                      {1001 * ms, 1030 * ms, 1001 * ms, false}}},
        // After switching, an arrival not after the last device time is dropped too.
        RetimingCase{"switch into the past",
                     false,
                     {{1090 * ms, 1000 * ms, 1090 * ms, false},
                      {1300 * ms, 1050 * ms, std::nullopt, true},
                      {1350 * ms, 1100 * ms, 1100 * ms, true}}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            c = c == ' ' ? '_' : c;
        }
        return name;
    });

struct FormatCase {
    const char* name;
    int maxHeight;
    std::vector<CaptureFormat> formats;
    std::optional<std::size_t> expected;
};

TEST(CaptureFormatChoice, PrefersHeightThenWidescreenThenNV12) {
    const std::vector<FormatCase> cases{
        {"taller wins under the limit", 1440, {{1920, 1080, 30, "yuyv422"}, {1920, 1440, 30, "yuyv422"}}, 1},
        {"16:9 beats 4:3 at equal height", 1440, {{1440, 1080, 30, "nv12"}, {1920, 1080, 30, "yuyv422"}}, 1},
        {"nv12 beats another format", 1080, {{1920, 1080, 30, "yuyv422"}, {1920, 1080, 30, "nv12"}}, 1},
        {"ties keep the earlier", 1080, {{1920, 1080, 30, "mjpeg"}, {1920, 1080, 60, "yuyv422"}}, 0},
        {"over the limit is passed over", 720, {{1920, 1080, 30, "nv12"}, {1280, 720, 30, "yuyv422"}}, 1},
        {"all too tall", 480, {{1920, 1080, 30, "nv12"}, {1280, 720, 60, "nv12"}}, std::nullopt},
        {"all slower than 24", 1080, {{1920, 1080, 15, "nv12"}, {1280, 720, 23.9, "nv12"}}, std::nullopt},
        {"24 exactly is fast enough", 1080, {{640, 480, 24, "yuyv422"}}, 0},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(CaptureFormats::choose(c.maxHeight, c.formats), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tavrin
