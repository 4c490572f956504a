#include <gtest/gtest.h>

#include "TavrinCore/Motion/ExactSpring.h"
#include "TavrinCore/Motion/MaskCanvasSpace.h"
#include "TavrinCore/Motion/MaskMotion.h"

namespace tavrin {
namespace {

TimelineMap straightTimeline(double durationMs) {
    Slice slice;
    slice.sourceStartMs = 0;
    slice.sourceEndMs = durationMs;
    return TimelineMap({slice});
}

SceneMask mask(std::string id, double start, double end, SceneMask::Kind kind, std::vector<RecordingRect> boxes) {
    SceneMask m;
    m.id = std::move(id);
    m.sourceStartMs = start;
    m.sourceEndMs = end;
    m.type = kind;
    m.bounds = std::move(boxes);
    return m;
}

TEST(ExactSpring, SettlesStepsAndRetargets) {
    EXPECT_NEAR(ExactSpring::settleTime(SpringConfig::timelineDefault()), 89 * 1000.0 / 60, 1e-9);
    EXPECT_EQ(ExactSpring::settleTime({1000, 40, 1, true, 0.002}), 379);
    EXPECT_EQ(ExactSpring::settleTime(SpringConfig::instant()), 0);

    ExactSpring spring({0}, {SpringConfig::instant()}, 0);
    spring.setTargets({5});
    spring.advanceTo(0.25);
    EXPECT_EQ(spring.paths[0].value, 5);
    EXPECT_TRUE(spring.isAtRest());
    EXPECT_TRUE(ExactSpring({}, {}, 0).isAtRest());

    ExactSpring glide({0}, {SpringConfig::timelineDefault()}, 0);
    glide.setTargets({0});
    EXPECT_EQ(glide.paths[0].precision, 1);
    glide.setTargets({500});
    EXPECT_DOUBLE_EQ(glide.paths[0].precision, 1.0);
    ExactSpring small({0}, {SpringConfig::timelineDefault()}, 0);
    small.setTargets({0.3});
    EXPECT_DOUBLE_EQ(small.paths[0].precision, 0.002);
    double highest = 0;
    for (int ms = 1; ms <= 2000; ++ms) {
        glide.advanceTo(ms);
        highest = std::max(highest, glide.paths[0].value);
    }
    EXPECT_LE(highest, 500);  // clamped: no overshoot
    EXPECT_TRUE(glide.isAtRest());
    glide.advanceTo(10);  // time only moves forward
    EXPECT_EQ(glide.time, 2000);
}

TEST(MaskCanvasSpace, ConvertsBetweenRecordingAndView) {
    const MaskCanvasSpace space(Rect(10, 20, 400, 200), Rect01{0.5, 0, 0.5, 1}, {1600, 800});
    EXPECT_EQ(space.crop, Rect(800, 0, 800, 800));
    EXPECT_EQ(space.viewRect(Rect(1000, 400, 100, 80)), Rect(110, 120, 50, 20));
    EXPECT_EQ(space.recordingPoint({110, 120}), (Point{1000, 400}));
    EXPECT_EQ(space.recordingSize({50, 20}), (Size{100, 80}));
    const MaskCanvasSpace narrow(Rect(0, 0, 100, 100), Rect01{0, 0, 0.0001, 1}, {1000, 1000});
    EXPECT_EQ(narrow.scale().width, 100);
}

class MaskLanes : public ::testing::Test {
protected:
    const Size recording{1000, 500};
    const RecordingRect box{100, 50, 200, 100};
};

TEST_F(MaskLanes, EmptyAndZeroLengthLanes) {
    const MaskMotion empty({}, recording, straightTimeline(1000), 60);
    EXPECT_EQ(empty.frames().size(), 61u);
    for (const MaskFrame& f : empty.frames()) {
        EXPECT_EQ(f, MaskFrame::hidden());
    }
    EXPECT_EQ(empty.frameAtPlayback(-50), MaskFrame::hidden());
    const MaskMotion instant({}, recording, straightTimeline(0), 60);
    EXPECT_EQ(instant.frames().size(), 1u);
    EXPECT_EQ(instant.frameAtPlayback(5000), MaskFrame::hidden());
}

TEST_F(MaskLanes, SensitiveMaskLeadsIsExactInItsRangeAndFadesOut) {
    const MaskMotion lane({mask("a", 1000, 2000, SceneMask::Kind::sensitiveData, {box})}, recording,
                          straightTimeline(3000), 60);
    EXPECT_LT(lane.frameAtPlayback(790).opacity, 0.01);
    EXPECT_GT(lane.frameAtPlayback(900).opacity, 0.05);
    for (double t : {1000.0, 1333.3, 2000.0}) {
        const MaskFrame f = lane.frameAtPlayback(t);
        EXPECT_EQ(f.opacity, 1) << t;
        EXPECT_EQ(f.bounds01, Rect(0.1, 0.1, 0.2, 0.2)) << t;
        EXPECT_TRUE(f.covers);
    }
    EXPECT_LT(lane.frameAtPlayback(2250).opacity, 0.02);
    EXPECT_EQ(lane.frameAtPlayback(99999), lane.frames().back());

    const MaskMotion highlight({mask("h", 1000, 2000, SceneMask::Kind::highlight, {box})}, recording,
                               straightTimeline(3000), 60);
    EXPECT_EQ(highlight.frameAtPlayback(990).opacity, 0);
    EXPECT_FALSE(highlight.frameAtPlayback(1500).covers);
}

TEST_F(MaskLanes, EveryBoxOfAMaskIsCoveredAndGlidesOrFadesBetweenMasks) {
    const RecordingRect second{600, 300, 100, 100};
    const MaskMotion lane({mask("a", 1000, 2000, SceneMask::Kind::sensitiveData, {box, second})}, recording,
                          straightTimeline(3000), 60);
    EXPECT_EQ(lane.boxCount(), 2);
    std::vector<MaskFrame> visible;
    lane.appendVisibleFrames(1500, visible);
    ASSERT_EQ(visible.size(), 2u);
    EXPECT_EQ(visible[1].bounds01, Rect(0.6, 0.6, 0.1, 0.2));
    EXPECT_TRUE(visible[1].covers);

    auto gap = [&](double between) {
        const RecordingRect other{500, 200, 200, 100};
        return MaskMotion({mask("a", 0, 1000, SceneMask::Kind::highlight, {box}),
                           mask("b", 1000 + between, 2000, SceneMask::Kind::highlight, {other})},
                          recording, straightTimeline(2500), 60);
    };
    const MaskMotion close = gap(399);
    EXPECT_GT(close.frameAtPlayback(1200).opacity, 0.99);  // stays up through the gap
    const double x = close.frameAtPlayback(1050).bounds01.minX();
    EXPECT_GT(x, 0.1);
    EXPECT_LT(x, 0.5);
    // A box the next mask does not have goes along into that mask's box instead of to the corner.
    const RecordingRect other{500, 200, 200, 100};
    const MaskMotion fewer({mask("a", 0, 1000, SceneMask::Kind::highlight, {box, second}),
                            mask("b", 1100, 2000, SceneMask::Kind::highlight, {other})},
                           recording, straightTimeline(2500), 60);
    for (int frame = 60; frame <= 120; ++frame) {
        const Rect extra = fewer.frames()[std::size_t(frame) * 2 + 1].bounds01;
        EXPECT_GE(extra.minX(), 0.55) << frame;
        EXPECT_GE(extra.minY(), 0.45) << frame;
    }
    const Rect settled = fewer.frames()[std::size_t(120) * 2 + 1].bounds01;
    EXPECT_NEAR(settled.midX(), 0.6, 1e-3);
    EXPECT_NEAR(settled.midY(), 0.5, 1e-3);
    EXPECT_NEAR(settled.width(), 0, 1e-3);
    const MaskMotion apart = gap(400);
    EXPECT_LT(apart.frameAtPlayback(1300).opacity, 0.05);  // fades out and in
    // A recording without size gives no boxes, while the opacity still follows the masks.
    const MaskMotion sizeless({mask("a", 0, 1000, SceneMask::Kind::highlight, {box})}, {0, 500}, straightTimeline(1000),
                              60);
    EXPECT_EQ(sizeless.frameAtPlayback(500).bounds01.width(), 0);
    EXPECT_FALSE(sizeless.frameAtPlayback(500).covers);
    EXPECT_GT(sizeless.frameAtPlayback(500).opacity, 0.9);
}

}  // namespace
}  // namespace tavrin
