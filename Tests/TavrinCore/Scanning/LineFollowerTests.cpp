#include <gtest/gtest.h>

#include "ScanningPictures.h"
#include "TavrinCore/Scanning/LineFollower.h"

namespace tavrin::testing {
namespace {

constexpr Point unit{1, 1};

TextLine line(const std::string& text, Rect box) { return TextLine{text, box, std::nullopt}; }

// A page of noise that scrolls up by `speed` pixels per frame, every 40 ms, fed to a follower as the chunk state
// feeds it.
struct ScrollingPage {
    TileGrid grid{160, 160, 32};
    int speed = 3;
    LineFollower follower;
    std::shared_ptr<LumaFrame> luma;
    std::vector<TileSignature> signatures;
    MotionStep step;

    void show(int frame) {
        const QImage picture = noiseTexture(160, 160, -speed * frame);
        std::vector<TileSignature> now = TileGrid::signatures(picture, 32);
        auto next = LumaFrame::make(picture);
        const TileSet changed = signatures.empty() ? TileSet{} : TileGrid::changed(signatures, now, 6);
        step = luma ? MotionMeasure::measure(*luma, *next, grid, changed, step) : MotionStep{};
        step.changed = changed;
        follower.remember(next, step, 40.0 * frame, grid);
        follower.follow(step, changed, *next, 40.0 * frame, grid);
        luma = next;
        signatures = std::move(now);
    }
};

TEST(LineFollower, LinesThatCanNotBeFollowedGetNoTrack) {
    LineFollower follower;
    const TileGrid grid(160, 160, 32);
    EXPECT_EQ(follower.start(line("a", Rect(10, 10, 50, 12)), 0, unit, grid), -1);
    QImage flat(160, 160, QImage::Format_RGB32);
    flat.fill(qRgb(200, 200, 200));
    follower.remember(LumaFrame::make(flat), {}, 0, grid);
    EXPECT_EQ(follower.start(line("a", Rect(10, 10, 50, 12)), 0, unit, grid), -1);
    follower.remember(LumaFrame::make(noiseTexture(160, 160)), {}, 40, grid);
    EXPECT_EQ(follower.start(line("a", Rect(10, 10, 3, 12)), 40, unit, grid), -1);
    EXPECT_TRUE(follower.tracks().empty());
}

TEST(LineFollower, AStaticLineDatesFromTheOldestRememberedFrameAndIsFollowedOnce) {
    LineFollower follower;
    const TileGrid grid(160, 160, 32);
    const auto page = LumaFrame::make(noiseTexture(160, 160));
    for (int k = 0; k <= 40; ++k) {
        follower.remember(page, {}, 40.0 * k, grid);
    }
    const int id = follower.start(line("Token ABC", Rect(20, 40, 60, 14)), 1600, unit, grid);
    ASSERT_EQ(id, 0);
    const LineTrack& track = follower.tracks()[0];
    EXPECT_EQ(track.fromMs, follower.history().front().ms);
    EXPECT_EQ(track.fromMs, 400);
    EXPECT_EQ(track.ms, std::vector<double>{400});
    EXPECT_EQ(track.dx, std::vector<double>{0});
    EXPECT_EQ(track.untilMs, 1601);
    EXPECT_FALSE(track.runsOn);
    // The same text apart from case and spaces, over much the same box, is the same line.
    EXPECT_EQ(follower.start(line("token  abc", Rect(22, 41, 60, 14)), 1640, unit, grid), 0);
    EXPECT_EQ(follower.tracks().size(), 1U);
    follower.finish(24'000);
    EXPECT_EQ(follower.tracks()[0].untilMs, 24'000);
    EXPECT_TRUE(follower.tracks()[0].runsOn);
    EXPECT_TRUE(follower.watchers().empty());
}

TEST(LineFollower, TheHistoryIsABudgetOfPixels) {
    struct Case {
        int side;
        std::size_t capacity;
        double spacing;
    };
    for (const Case c : {Case{2000, 12, 100}, Case{1000, 48, 25}}) {
        LineFollower follower;
        const TileGrid grid(c.side, c.side, 32);
        QImage picture(c.side, c.side, QImage::Format_RGB32);
        picture.fill(qRgb(10, 20, 30));
        const auto frame = LumaFrame::make(picture);
        for (int k = 0; k <= 600; ++k) {
            follower.remember(frame, {}, 5.0 * k, grid);
        }
        const auto& history = follower.history();
        EXPECT_LE(history.size(), c.capacity);
        EXPECT_GE(history.size(), c.capacity - 1);
        for (std::size_t i = 1; i < history.size(); ++i) {
            EXPECT_GE(history[i].ms - history[i - 1].ms, c.spacing);
        }
        EXPECT_GE(history.front().ms, 3000 - 1200);
        EXPECT_EQ(follower.frameTimes().front(), history.front().ms);
    }
}

TEST(LineFollower, FollowsALineThroughAScrollAndWalksBackToWhereItCameFrom) {
    ScrollingPage page;
    for (int k = 0; k <= 10; ++k) {
        page.show(k);
    }
    // Read at 400 ms where the line then is; it scrolled up 3 pixels a frame, so it was lower before.
    const int id = page.follower.start(line("Scrolling line", Rect(40, 60, 70, 16)), 400, unit, page.grid);
    ASSERT_EQ(id, 0);
    {
        const LineTrack& track = page.follower.tracks()[0];
        EXPECT_EQ(track.fromMs, 0);
        ASSERT_FALSE(track.ms.empty());
        EXPECT_EQ(track.ms.front(), 0);
        EXPECT_EQ(track.dy.front(), 30);
        EXPECT_EQ(track.offset(200), (Point{0, 15}));
        EXPECT_EQ(track.offset(400), (Point{0, 0}));
    }
    for (int k = 11; k <= 16; ++k) {
        page.show(k);
    }
    const LineTrack& track = page.follower.tracks()[0];
    EXPECT_EQ(track.offset(440), (Point{0, -3}));
    EXPECT_EQ(track.offset(640), (Point{0, -18}));
    ASSERT_EQ(page.follower.watchers().size(), 1U);
    EXPECT_EQ(page.follower.watchers()[0].y, 60 - 18);
}

TEST(LineFollower, FollowScrollTellsStillMovedUnscrolledAndLostPatches) {
    const TileGrid grid(160, 160, 32);
    const auto before = LumaFrame::make(noiseTexture(160, 160));
    const auto cut = LineFollower::cut(Rect(40, 70, 40, 20), *before, unit);
    ASSERT_TRUE(cut.has_value());
    using Kind = LineFollower::ScrollFollow::Kind;
    const LineFollower::Position at{cut->x, cut->y};
    EXPECT_EQ(LineFollower::followScroll(cut->look, at, {}, *before, grid).kind, Kind::stays);
    const auto other = LumaFrame::make(noiseTexture(160, 160, 0, 0, 99));
    EXPECT_EQ(LineFollower::followScroll(cut->look, at, {}, *other, grid).kind, Kind::notScrolled);
    const MotionStep unexplained{{}, {}, {}, {11}};
    EXPECT_EQ(LineFollower::followScroll(cut->look, at, unexplained, *other, grid).kind, Kind::notScrolled);
    const MotionStep scrolled{{{1, -5}, {2, -5}}, {}, {11}, {11}};
    const auto after = LumaFrame::make(noiseTexture(160, 160, -5));
    const auto moved = LineFollower::followScroll(cut->look, at, scrolled, *after, grid);
    EXPECT_EQ(moved.kind, Kind::moved);
    EXPECT_EQ(moved.at, (LineFollower::Position{40, 65}));
    EXPECT_EQ(LineFollower::followScroll(cut->look, at, scrolled, *other, grid).kind, Kind::lost);
}

TEST(LineFollower, TheOldestWatcherMakesRoomForTheSixHundredAndFirst) {
    LineFollower follower;
    const TileGrid grid(160, 160, 32);
    follower.remember(LumaFrame::make(noiseTexture(160, 160)), {}, 0, grid);
    for (int k = 0; k <= LineFollower::maxWatchers; ++k) {
        ASSERT_EQ(follower.start(line("line " + std::to_string(k), Rect(10, 10, 60, 12)), 0, unit, grid), k);
    }
    EXPECT_EQ(follower.watchers().size(), 600U);
    EXPECT_EQ(follower.watchers().front().id, 1);
    follower.finish(1000);
    EXPECT_EQ(follower.tracks()[0].untilMs, 1);
    EXPECT_FALSE(follower.tracks()[0].runsOn);
    EXPECT_TRUE(follower.tracks()[1].runsOn);
}

}  // namespace
}  // namespace tavrin::testing
