#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TavrinCore/Scanning/TileChanges.h"

namespace tavrin::testing {
namespace {

// A grey picture whose 4 × 4 blocks of each 32-pixel tile hold the level base + 10 × (block index).
QImage blockPicture(int tiles, int base, QImage::Format format) {
    QImage picture(32 * tiles, 32, format);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32 * tiles; ++x) {
            const int value = base + 10 * (4 * (y / 8) + (x % 32) / 8);
            if (format == QImage::Format_Grayscale8) {
                picture.scanLine(y)[x] = static_cast<uchar>(value);
            } else {
                picture.setPixel(x, y, qRgb(value, value, value));
            }
        }
    }
    return picture;
}

TileSignature uniform(float lane0) {
    TileSignature s;
    s.blocks[0] = lane0;
    return s;
}

TEST(TileGrid, GeometryOfPartialEdgeTiles) {
    const TileGrid grid(100, 50, 32);
    EXPECT_EQ(grid.columns, 4);
    EXPECT_EQ(grid.rows, 2);
    EXPECT_EQ(grid.rect(3), Rect(96, 0, 4, 32));
    EXPECT_EQ(grid.rect(7), Rect(96, 32, 4, 18));
    EXPECT_EQ(TileGrid(-5, 10, 0).width, 0);
    EXPECT_EQ(TileGrid(-5, 10, 0).tile, 1);
    EXPECT_EQ(TileGrid(0, 10, 32).count(), 0);
}

TEST(TileGrid, SignaturesAreBlockMeansLessTheirAverageForGreyAndBGRA) {
    for (const QImage::Format format : {QImage::Format_Grayscale8, QImage::Format_RGB32}) {
        const std::vector<TileSignature> signatures = TileGrid::signatures(blockPicture(2, 40, format), 32);
        ASSERT_EQ(signatures.size(), 2U);
        for (int lane = 0; lane < 16; ++lane) {
            // Means 40 + 10 k average 115.
            EXPECT_FLOAT_EQ(signatures[0].blocks[static_cast<std::size_t>(lane)], 10.0F * lane - 75.0F);
        }
        EXPECT_EQ(signatures[0], signatures[1]);
    }
    // The same pattern 60 levels brighter has the same signature.
    EXPECT_EQ(TileGrid::signatures(blockPicture(1, 40, QImage::Format_RGB32), 32),
              TileGrid::signatures(blockPicture(1, 100, QImage::Format_RGB32), 32));
    EXPECT_TRUE(TileGrid::signatures(QImage(0, 10, QImage::Format_RGB32), 32).empty());
    EXPECT_THROW(TileGrid::signatures(QImage(8, 8, QImage::Format_RGB888), 32), TileChangeError);
}

TEST(TileGrid, ChangedTilesAreStrictlyAboveTheThreshold) {
    const std::vector<TileSignature> a = {uniform(0), uniform(0), uniform(0)};
    const std::vector<TileSignature> b = {uniform(6), uniform(std::nextafter(6.0F, 7.0F)),
                                          uniform(std::numeric_limits<float>::quiet_NaN())};
    EXPECT_EQ(TileGrid::changed(a, b, 6), (TileSet{1}));
    EXPECT_EQ(TileGrid::changed({}, std::vector<TileSignature>(12), 6), TileSets::all(12));
    EXPECT_EQ(TileGrid::changed(a, std::vector<TileSignature>(2), 6), (TileSet{0, 1}));
}

TEST(TileChangeTracker, NoticesADriftOnceItPassesTheThresholdAndFollowsIt) {
    TileChangeTracker tracker(6);
    EXPECT_EQ(tracker.update({uniform(0), uniform(0)}), (TileSet{0, 1}));
    tracker.setBaseline({uniform(0), uniform(0)});
    EXPECT_TRUE(tracker.update({uniform(4), uniform(0)}).empty());
    EXPECT_EQ(tracker.update({uniform(8), uniform(0)}), (TileSet{0}));
    EXPECT_EQ(tracker.reference[0], uniform(8));
    EXPECT_TRUE(tracker.update({uniform(12), uniform(0)}).empty());
    // Reading the tile moves its reference to what was read.
    tracker.markRead({0, 7});
    EXPECT_EQ(tracker.reference[0], uniform(12));
    EXPECT_TRUE(tracker.update({uniform(16), uniform(0)}).empty());
}

class DirtyRegionsTest : public ::testing::Test {
protected:
    TileGrid grid{96, 64, 32};  // 3 × 2 tiles
    DirtyRegions regions{grid};
};

TEST_F(DirtyRegionsTest, TheWholeFrameIsReadOnceItSettles) {
    EXPECT_TRUE(regions.update({}, {}, 1000).empty());
    EXPECT_TRUE(regions.update({}, {}, 1119).empty());
    const std::vector<ReadyRegion> ready = regions.update({}, {}, 1120);
    ASSERT_EQ(ready.size(), 1U);
    EXPECT_EQ(ready[0].rect, Rect(0, 0, 96, 64));
    EXPECT_EQ(ready[0].tiles, TileSets::all(6));
    EXPECT_TRUE(ready[0].changedTiles.empty());
    EXPECT_EQ(ready[0].sinceMs, 1000);
    EXPECT_EQ(ready[0].lastChangeMs, 1000);
}

TEST_F(DirtyRegionsTest, AlwaysChangingTilesAreReadWhenOverdueLongerWhileScrolling) {
    regions.update({}, {}, 0);
    regions.update({}, {}, 120);
    // Tile 0 changes in every frame; it is released 300 ms after it became dirty.
    std::vector<double> releases;
    for (double t = 600; t <= 1300; t += 20) {
        for (const ReadyRegion& r : regions.update({0}, {}, t)) {
            releases.push_back(t);
            EXPECT_EQ(r.tiles, TileSet{0});
            EXPECT_EQ(r.tileFirstChangeMs.at(0), r.sinceMs);
        }
    }
    // The next release also waits for the re-read interval: 400 ms after 900.
    EXPECT_EQ(releases, (std::vector<double>{900, 1300}));

    DirtyRegions scrolling(grid);
    scrolling.update({}, {}, 0);
    scrolling.update({}, {}, 120);
    releases.clear();
    for (double t = 600; t <= 1300; t += 20) {
        if (!scrolling.update({0}, {0}, t).empty()) {
            releases.push_back(t);
        }
    }
    EXPECT_EQ(releases, (std::vector<double>{1100}));
}

TEST_F(DirtyRegionsTest, ARegionIsNotReadAgainWithinTheRereadInterval) {
    regions.update({}, {}, 0);
    ASSERT_EQ(regions.update({}, {}, 120).size(), 1U);
    regions.update({4}, {}, 200);
    EXPECT_TRUE(regions.update({}, {}, 400).empty());
    EXPECT_TRUE(regions.update({}, {}, 519).empty());
    const std::vector<ReadyRegion> ready = regions.update({}, {}, 520);
    ASSERT_EQ(ready.size(), 1U);
    EXPECT_EQ(ready[0].changedTiles, TileSet{4});
    EXPECT_EQ(ready[0].rect, Rect(32, 32, 32, 32));
    EXPECT_EQ(ready[0].sinceMs, 200);
    EXPECT_EQ(ready[0].lastChangeMs, 200);
}

TEST_F(DirtyRegionsTest, CornersJoinRegionsAndGapsSplitThem) {
    regions.update({}, {}, 0);
    regions.update({}, {}, 120);
    regions.update({0, 4}, {}, 1000);
    std::vector<ReadyRegion> ready = regions.update({}, {}, 1120);
    ASSERT_EQ(ready.size(), 1U);
    EXPECT_EQ(ready[0].tiles, (TileSet{0, 4}));
    EXPECT_EQ(ready[0].rect, Rect(0, 0, 64, 64));

    regions.update({0, 2}, {}, 2000);
    ready = regions.update({}, {}, 2120);
    ASSERT_EQ(ready.size(), 2U);
    EXPECT_EQ(ready[0].tiles, TileSet{0});
    EXPECT_EQ(ready[1].tiles, TileSet{2});
}

TEST_F(DirtyRegionsTest, AnIndexOutsideTheGridChangesEverythingAndTheFinalFlushReleasesAll) {
    regions.update({}, {}, 0);
    regions.update({}, {}, 120);
    regions.update({6}, {99}, 1000);
    EXPECT_TRUE(regions.update({}, {}, 1010).empty());
    const std::vector<ReadyRegion> ready = regions.update({}, {}, 1000 + 1020);
    ASSERT_EQ(ready.size(), 1U);
    EXPECT_EQ(ready[0].changedTiles, TileSets::all(6));

    DirtyRegions empty(TileGrid(0, 0, 32));
    EXPECT_TRUE(empty.update({}, {}, 0).empty());
    EXPECT_TRUE(empty.update({}, {}, 500).empty());
}

}  // namespace
}  // namespace tavrin::testing
