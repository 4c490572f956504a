#include <gtest/gtest.h>

#include <QImage>

#include "Support/MovieBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Media/ClipThumbnails.h"

namespace tavrin {
namespace {

using testing::MovieSpec;
using testing::TemporaryDirectory;

int indexIn(const QImage& picture) {
    return testing::frameIndexFromPixels(picture.width(), picture.height(),
                                         [&](int x, int y) { return qGray(picture.pixel(x, y)); });
}

TEST(ClipThumbnails, BucketsAndKeys) {
    const std::pair<double, double> scales[] = {{100, 1000}, {10, 10000}, {1, 60000}, {0, 60000}, {80, 1000}, {40, 2000}};
    for (const auto& [pxPerSecond, bucket] : scales) {
        EXPECT_EQ(ClipThumbnails::bucketMs(pxPerSecond, 80), bucket) << pxPerSecond;
    }
    const ClipSource source("AbCdEfGhIj", ClipSource::Kind::video, "clips/AbCdEfGhIj.mov", "a.mov", 0, 1, ClipFit::fit);
    EXPECT_EQ(ClipThumbnails::key(source), "AbCdEfGhIj-AbCdEfGhIj_mov");
}

class MovieThumbnails : public ::testing::Test {
protected:
    void SetUp() override {
        MovieSpec spec;
        spec.frameCount = 90;
        writeMovie(folder / "movie.mp4", spec);
    }
    TemporaryDirectory folder;
};

TEST_F(MovieThumbnails, OnePicturePerBucketFromTheMiddleOfIt) {
    ClipThumbnails thumbnails(folder / "cache");
    const auto first = thumbnails.thumbnail("host", folder / "movie.mp4", 1230, 200);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(160, 120));
    EXPECT_EQ(indexIn(*first), 39);  // the frame at 1300 ms
    EXPECT_TRUE(std::filesystem::exists(folder / "cache/thumbs-v5/host/1200.jpg"));
    // Within the same bucket: the same picture, even when the movie is gone.
    std::filesystem::rename(folder / "movie.mp4", folder / "moved.mp4");
    EXPECT_TRUE(thumbnails.thumbnail("host", folder / "movie.mp4", 1390, 200));
    // Never later than 50 ms before the end.
    const auto last = thumbnails.thumbnail("host", folder / "moved.mp4", 0, 30000);
    ASSERT_TRUE(last);
    EXPECT_EQ(indexIn(*last), 88);
    EXPECT_FALSE(thumbnails.thumbnail("host", folder / "movie.mp4", 5000, 200));

    // A second instance finds the disk cache, also while suspended; it makes nothing new then.
    ClipThumbnails again(folder / "cache");
    again.setSuspended(true);
    EXPECT_TRUE(again.thumbnail("host", folder / "moved.mp4", 1250, 200));
    EXPECT_FALSE(again.thumbnail("host", folder / "moved.mp4", 2250, 200));
}

TEST_F(MovieThumbnails, CropsTurnsAndKeepsKeysInsideTheCache) {
    ClipThumbnails thumbnails(folder / "cache");
    ASSERT_TRUE(thumbnails.thumbnail("host", folder / "movie.mp4", 100, 1000, Rect01::full()));
    EXPECT_TRUE(std::filesystem::exists(folder / "cache/thumbs-v5/host/0.jpg"));
    const auto cropped = thumbnails.thumbnail("host", folder / "movie.mp4", 100, 1000, Rect01{0.1, 0, 0.8, 1});
    ASSERT_TRUE(cropped);
    EXPECT_TRUE(std::filesystem::exists(folder / "cache/thumbs-v5/host-crop100_0_800_1000/0.jpg"));
    EXPECT_EQ(cropped->size(), QSize(qRound(52 * 120.0 / 48), 120));  // 6.4 ... 57.6 widened to 6 ... 58

    MovieSpec turned;
    turned.frameCount = 3;
    turned.displayMatrix = AffineTransform{0, 1, -1, 0, 48, 0};
    writeMovie(folder / "turned.mp4", turned);
    const auto portrait = thumbnails.thumbnail("cam", folder / "turned.mp4", 0, 1000);
    ASSERT_TRUE(portrait);
    EXPECT_EQ(portrait->size(), QSize(90, 120));

    EXPECT_TRUE(thumbnails.thumbnail("../../escape", folder / "movie.mp4", 0, 1000));
    EXPECT_FALSE(thumbnails.fileFor("../../escape/0"));
    EXPECT_FALSE(std::filesystem::exists(folder / "escape"));
}

TEST(ImageThumbnails, ScaledToTheStripHeightAndEvictedByAge) {
    TemporaryDirectory folder;
    QImage picture(240, 135, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / "wide.png").string())));
    QImage exact(50, 120, QImage::Format_RGB32);
    exact.fill(Qt::blue);
    ASSERT_TRUE(exact.save(QString::fromStdString((folder / "exact.png").string())));

    ClipThumbnails thumbnails(folder / "cache", 4);
    const auto wide = thumbnails.thumbnail("W", folder / "wide.png");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->size(), QSize(213, 120));
    EXPECT_EQ(thumbnails.thumbnail("E", folder / "exact.png")->size(), QSize(50, 120));
    EXPECT_FALSE(thumbnails.thumbnail("X", folder / "missing.png"));

    // Three more keys make five and push out the first one added, however recently it was read; with the disk
    // cache gone it can't come back.
    ASSERT_TRUE(thumbnails.thumbnail("W", folder / "wide.png"));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(thumbnails.thumbnail("k" + std::to_string(i), folder / "exact.png"));
    }
    std::filesystem::remove_all(folder / "cache");
    thumbnails.setSuspended(true);
    EXPECT_FALSE(thumbnails.thumbnail("W", folder / "wide.png"));
    EXPECT_TRUE(thumbnails.thumbnail("E", folder / "exact.png"));
}

}  // namespace
}  // namespace tavrin
