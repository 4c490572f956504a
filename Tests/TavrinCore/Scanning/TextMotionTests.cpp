#include <gtest/gtest.h>

#include "ScanningPictures.h"
#include "TavrinCore/Scanning/TextMotion.h"

namespace tavrin::testing {
namespace {

QImage texture(int width, int height, int down = 0, int right = 0) { return noiseTexture(width, height, down, right); }

TEST(MotionMeasure, AFrameScrolledDownByTenIsExplainedColumnByColumn) {
    const TileGrid grid(128, 128, 32);
    const auto before = LumaFrame::make(texture(128, 128));
    const auto after = LumaFrame::make(texture(128, 128, 10));
    const MotionStep step = MotionMeasure::measure(*before, *after, grid, TileSets::all(16), std::nullopt);
    EXPECT_EQ(step.vertical, (std::map<int, int>{{0, 10}, {1, 10}, {2, 10}, {3, 10}}));
    EXPECT_TRUE(step.horizontal.empty());
    // The top row's source squares lie above the previous frame.
    TileSet below;
    for (int i = 4; i < 16; ++i) {
        below.push_back(i);
    }
    EXPECT_EQ(step.moved, below);
    EXPECT_EQ(step.changed, TileSets::all(16));

    // A sideways scroll: the right column's source squares lie beyond the previous frame.
    const auto right = LumaFrame::make(texture(128, 128, 0, -7));
    const MotionStep sideways = MotionMeasure::measure(*before, *right, grid, TileSets::all(16), std::nullopt);
    EXPECT_TRUE(sideways.vertical.empty());
    EXPECT_EQ(sideways.horizontal, (std::map<int, int>{{0, -7}, {1, -7}, {2, -7}, {3, -7}}));
}

TEST(MotionMeasure, FlatOrMismatchedFramesShowNoMotion) {
    QImage flat(128, 128, QImage::Format_RGB32);
    flat.fill(qRgb(120, 120, 120));
    const TileGrid grid(128, 128, 32);
    const auto a = LumaFrame::make(flat);
    const MotionStep none = MotionMeasure::measure(*a, *a, grid, TileSets::all(16), std::nullopt);
    EXPECT_TRUE(none.vertical.empty() && none.horizontal.empty() && none.moved.empty());

    const auto small = LumaFrame::make(texture(96, 128));
    EXPECT_EQ(MotionMeasure::measure(*a, *small, grid, {1, 2}, std::nullopt), (MotionStep{{}, {}, {}, {1, 2}}));
    EXPECT_EQ(MotionMeasure::measure(*a, *a, grid, {}, std::nullopt), MotionStep{});
    auto dropped = LumaFrame::make(texture(128, 128));
    dropped->dropIntegral();
    EXPECT_FALSE(dropped->signature(0, 0, 32).has_value());
    EXPECT_TRUE(MotionMeasure::measure(*dropped, *a, grid, {1}, std::nullopt).moved.empty());
}

TEST(MotionMeasure, AShiftBeyondTheSearchIsFoundOnlyFromAHint) {
    const TileGrid grid(128, 512, 32);
    const auto before = LumaFrame::make(texture(128, 512));
    const auto after = LumaFrame::make(texture(128, 512, 70));
    EXPECT_TRUE(MotionMeasure::measure(*before, *after, grid, TileSets::all(64), std::nullopt).vertical.empty());
    MotionStep hint;
    hint.vertical[0] = 71;
    const MotionStep step = MotionMeasure::measure(*before, *after, grid, TileSets::all(64), hint);
    // Column 0 from its hint (71 - 1), the others from their left neighbour's shift.
    EXPECT_EQ(step.vertical, (std::map<int, int>{{0, 70}, {1, 70}, {2, 70}, {3, 70}}));
}

TEST(MotionStep, ThenAddsShiftsWhereBothStepsKnowThem) {
    const TileGrid grid(128, 64, 32);  // 4 columns, 2 rows
    const MotionStep down{{{3, 8}}, {}, {3}, {3}};
    EXPECT_TRUE(down.then(MotionStep{{{3, -8}}, {}, {}, {}}, grid).vertical.empty());
    // The next step changed column 3 without a shift: its motion there is unknown.
    EXPECT_TRUE(down.then(MotionStep{{}, {}, {}, {7}}, grid).vertical.empty());
    const MotionStep kept = down.then(MotionStep{{}, {{1, 2}}, {}, {0}}, grid);
    EXPECT_EQ(kept.vertical, (std::map<int, int>{{3, 8}}));
    // Row 1 did not change in the first step, so its shift there counts as 0.
    EXPECT_EQ(kept.horizontal, (std::map<int, int>{{1, 2}}));
    EXPECT_EQ(kept.changed, (TileSet{0, 3}));
}

TEST(Appearance, MatchesItselfAndRefusesSmallOverlaps) {
    const auto frame = LumaFrame::make(texture(64, 64));
    Appearance patch;
    patch.width = 20;
    patch.height = 10;
    double sum = 0;
    double squares = 0;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            const std::uint8_t v = frame->smooth[static_cast<std::size_t>((30 + y) * 64 + 12 + x)];
            patch.pixels.push_back(v);
            sum += v;
            squares += static_cast<double>(v) * v;
        }
    }
    patch.contrast = static_cast<float>(std::sqrt(squares / 200 - (sum / 200) * (sum / 200)));
    const auto same = patch.similarity(*frame, 12, 30);
    ASSERT_TRUE(same.has_value());
    EXPECT_NEAR(same->correlation, 1, 1e-3);
    EXPECT_NEAR(same->contrast, 1, 1e-3);
    // 2 of 20 columns inside: below 15 %.
    EXPECT_FALSE(patch.similarity(*frame, 62, 30).has_value());
    EXPECT_TRUE(patch.similarity(*frame, 59, 30).has_value());
    EXPECT_FALSE(patch.similarity(*frame, 12, 63).has_value());
}

}  // namespace
}  // namespace tavrin::testing
