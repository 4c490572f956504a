#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TavrinCore/Foundation/JSONText.h"
#include "TavrinCore/Render/Analyses/FaceTrackPath.h"
#include "TavrinCore/Render/Analyses/FaceTrackSampler.h"

namespace tavrin {
namespace {

std::vector<FaceSample> everyTwoHundred(double fromMs, double toMs, std::optional<Point> center) {
    std::vector<FaceSample> samples;
    for (double ms = fromMs; ms <= toMs; ms += 200) {
        samples.push_back({ms, center});
    }
    return samples;
}

void append(std::vector<FaceSample>& to, const std::vector<FaceSample>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

void expectPoint(Point actual, Point expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(FaceTrackPath, StillFaceGivesItsPlaceWithoutGlides) {
    const auto path = FaceTrackPath::make(everyTwoHundred(0, 4000, Point{0.5, 0.5}));
    ASSERT_TRUE(path);
    EXPECT_EQ(path->initial, (Point{0.5, 0.5}));
    EXPECT_TRUE(path->glides.empty());
    EXPECT_EQ(path->centerAtMs(-500), (Point{0.5, 0.5}));
    EXPECT_EQ(path->centerAtMs(9000), (Point{0.5, 0.5}));
}

TEST(FaceTrackPath, NeedsFiveFacesInARowAndAnchorsAtTheFirstOfThem) {
    std::vector<FaceSample> samples = everyTwoHundred(0, 600, Point{0.2, 0.2});
    samples.push_back({800, std::nullopt});
    append(samples, everyTwoHundred(1000, 1600, Point{0.8, 0.4}));
    EXPECT_FALSE(FaceTrackPath::make(samples));
    EXPECT_FALSE(FaceTrackPath::make({}));

    samples.push_back({1800, Point{0.8, 0.4}});
    // Given out of order: sorted first.
    std::swap(samples.front(), samples.back());
    const auto path = FaceTrackPath::make(samples);
    ASSERT_TRUE(path);
    // Anchored at 1000: the faces before the gap are not part of the path.
    EXPECT_EQ(path->initial, (Point{0.8, 0.4}));
    EXPECT_TRUE(path->glides.empty());
}

TEST(FaceTrackPath, GlidesToASettledPlaceFromTheStartOfTheRun) {
    std::vector<FaceSample> samples = everyTwoHundred(0, 2800, Point{0.5, 0.5});
    append(samples, everyTwoHundred(3000, 6000, Point{0.6, 0.5}));
    const auto path = FaceTrackPath::make(samples);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->initial, (Point{0.5, 0.5}));
    ASSERT_EQ(path->glides.size(), 1u);
    EXPECT_EQ(path->glides[0], (FaceTrackPath::Glide{3000, {0.5, 0.5}, {0.6, 0.5}}));
    expectPoint(path->centerAtMs(2999), {0.5, 0.5});
    expectPoint(path->centerAtMs(3000), {0.5, 0.5});
    // Smoothstep: halfway in time is halfway in place; a quarter in is 0.15625 of the way.
    expectPoint(path->centerAtMs(3500), {0.55, 0.5});
    expectPoint(path->centerAtMs(3250), {0.5 + 0.1 * 0.15625, 0.5});
    expectPoint(path->centerAtMs(4000), {0.6, 0.5});
    expectPoint(path->centerAtMs(8000), {0.6, 0.5});
}

TEST(FaceTrackPath, SmallMovesAndBrokenRunsMakeNoGlide) {
    // Within 0.04 across and 0.07 down of the target: never a glide.
    std::vector<FaceSample> jitter;
    for (int i = 0; i < 40; ++i) {
        const double dx = (i % 2 == 0 ? 1 : -1) * 0.039;
        const double dy = (i % 3 == 0 ? 1 : -1) * 0.069;
        jitter.push_back({i * 200.0, Point{0.5 + (i < 5 ? 0 : dx), 0.5 + (i < 5 ? 0 : dy)}});
    }
    const auto still = FaceTrackPath::make(jitter);
    ASSERT_TRUE(still);
    EXPECT_TRUE(still->glides.empty());

    // A deviating run broken by a frame without a face, then by one frame back in the dead zone: it starts
    // again after each break.
    std::vector<FaceSample> samples = everyTwoHundred(0, 1000, Point{0.5, 0.5});
    append(samples, everyTwoHundred(1200, 1600, Point{0.7, 0.5}));
    samples.push_back({1800, std::nullopt});
    append(samples, everyTwoHundred(2000, 2400, Point{0.7, 0.5}));
    samples.push_back({2600, Point{0.52, 0.5}});
    append(samples, everyTwoHundred(2800, 3400, Point{0.7, 0.5}));
    const auto path = FaceTrackPath::make(samples);
    ASSERT_TRUE(path);
    ASSERT_EQ(path->glides.size(), 1u);
    EXPECT_EQ(path->glides[0].startMs, 2800);
    EXPECT_EQ(path->glides[0].to, (Point{0.7, 0.5}));
}

TEST(FaceTrackPath, AGlideThatStartsDuringAnotherStartsWhereThatOneStands) {
    const std::vector<FaceTrackPath::Glide> glides = {{1000, {0.5, 0.5}, {0.7, 0.5}}, {1500, {0.6, 0.5}, {0.2, 0.5}}};
    expectPoint(FaceTrackPath::evaluate({0.5, 0.5}, glides, 1500), {0.6, 0.5});
    expectPoint(FaceTrackPath::evaluate({0.5, 0.5}, glides, 2500), {0.2, 0.5});
    expectPoint(FaceTrackPath::evaluate({0.5, 0.5}, glides, 1200), {0.5 + 0.2 * 0.104, 0.5});
}

TEST(FaceFraming, MirroredFocusAndFootageRect) {
    FaceTrackPath path;
    path.initial = {0.3, 0.4};
    expectPoint(FaceFraming::focus(path, 0, true), {0.7, 0.4});
    expectPoint(FaceFraming::focus(path, 0, false), {0.3, 0.4});

    const Rect target(0, 0, 100, 100);
    const double scale = 100.0 / 1080 * 1.12;
    const Rect centred = FaceFraming::footageRect({1920, 1080}, target, {0.5, 0.5}, FaceFraming::zoom);
    EXPECT_NEAR(centred.width(), 1920 * scale, 1e-9);
    EXPECT_NEAR(centred.height(), 112, 1e-9);
    EXPECT_NEAR(centred.midX(), 50, 1e-9);
    EXPECT_NEAR(centred.midY(), 50, 1e-9);
    // At the left edge the footage's left edge stops at the rect's.
    EXPECT_NEAR(FaceFraming::footageRect({1920, 1080}, target, {0, 0.5}, FaceFraming::zoom).minX(), 0, 1e-9);
    // Focus near the top (y from the top) pushes the footage down until its top meets the rect's top.
    const Rect top = FaceFraming::footageRect({1920, 1080}, target, {0.5, 0}, FaceFraming::zoom);
    EXPECT_NEAR(top.maxY(), 100, 1e-9);
    EXPECT_NEAR(top.minY(), -12, 1e-9);
    EXPECT_EQ(FaceFraming::footageRect({0, 1080}, target, {0.5, 0.5}, 1.12), target);
    EXPECT_EQ(FaceFraming::footageRect({NAN, 1080}, target, {0.5, 0.5}, 1.12), target);
}

TEST(FaceSample, JSONLeavesOutAMissingCentre) {
    const std::vector<FaceSample> samples = {{0, Point{0.25, 0.5}}, {200, std::nullopt}};
    const std::string text = JSONTree::data(JSONTree::encode(samples), false);
    EXPECT_EQ(text, R"([{"center":[0.25,0.5],"ms":0},{"ms":200}])");
    EXPECT_EQ(JSONTree::decode<std::vector<FaceSample>>(JSONTree::parse(text)), samples);
}

TEST(FaceTrackSampler, OrientationFromTheTransform) {
    struct Case {
        AffineTransform transform;
        int orientation;
    };
    const std::vector<Case> cases = {
        {AffineTransform{0, 1, -1, 0, 0, 0}, 6},     {AffineTransform{}, 1},
        {AffineTransform{-1, 0, 0, -1, 0, 0}, 3},    {AffineTransform{0, -1, 1, 0, 0, 0}, 8},
        {AffineTransform{0.4, 0.6, -1, 0, 0, 0}, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FaceTrackSampler::orientation(c.transform), c.orientation);
    }
}

TEST(FaceTrackSampler, LargestConfidentFaceWithTheCentreFromTheTop) {
    const DetectedFace small{Rect(0.1, 0.1, 0.1, 0.1), 0.9F};
    const DetectedFace large{Rect(0.5, 0.5, 0.4, 0.4), 0.4F};
    const auto chosen = FaceTrackSampler::largestFaceCenter({small, large});
    ASSERT_TRUE(chosen);
    EXPECT_NEAR(chosen->x, 0.15, 1e-12);
    EXPECT_NEAR(chosen->y, 0.85, 1e-12);
    EXPECT_FALSE(FaceTrackSampler::largestFaceCenter({large}));
    EXPECT_FALSE(FaceTrackSampler::largestFaceCenter({}));
    const DetectedFace centred{Rect(0.2, 0.7, 0.2, 0.2), 0.5F};
    const auto center = FaceTrackSampler::largestFaceCenter({centred});
    ASSERT_TRUE(center);
    EXPECT_NEAR(center->x, 0.3, 1e-12);
    EXPECT_NEAR(center->y, 1 - 0.8, 1e-12);
    // Equal areas: the earlier face stands.
    const DetectedFace twin{Rect(0.6, 0.1, 0.2, 0.2), 0.9F};
    EXPECT_NEAR(FaceTrackSampler::largestFaceCenter({centred, twin})->x, 0.3, 1e-12);
}

}  // namespace
}  // namespace tavrin
