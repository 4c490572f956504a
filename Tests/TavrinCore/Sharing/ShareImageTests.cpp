#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

#include <cmath>
#include <random>

#include "Support/MovieBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Media/MediaError.h"
#include "TavrinCore/Sharing/ShareImage.h"
#include "TavrinCore/Sharing/ShareThumbnail.h"

namespace tavrin {
namespace {

using testing::TemporaryDirectory;

QImage read(const std::string& bytes, QByteArray* format = nullptr) {
    QByteArray data = QByteArray::fromStdString(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (format != nullptr) {
        *format = reader.format();
    }
    return reader.read();
}

QImage noise(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb(static_cast<int>(random() % 256), (x * 3) % 256, (y * 5) % 256));
        }
    }
    return image;
}

TEST(ShareImage, ChoosesPNGOnlyForPicturesWithTransparency) {
    QImage opaque(4, 4, QImage::Format_RGB32);
    opaque.fill(Qt::red);
    EXPECT_EQ(ShareImage::formatFor(opaque), ShareImageFormat::jpg);
    QImage solid(4, 4, QImage::Format_ARGB32);
    solid.fill(qRgba(10, 20, 30, 255));
    EXPECT_EQ(ShareImage::formatFor(solid), ShareImageFormat::jpg);
    solid.setPixel(3, 2, qRgba(10, 20, 30, 254));
    EXPECT_EQ(ShareImage::formatFor(solid), ShareImageFormat::png);
}

TEST(ShareImage, FitsTheLongerSideWithin16384) {
    EXPECT_EQ(ShareImage::fittedSize({20000, 10000}), QSize(16384, 8192));
    EXPECT_EQ(ShareImage::fittedSize({16384, 100}), QSize(16384, 100));
    EXPECT_EQ(ShareImage::fittedSize({40000, 1}), QSize(16384, 1));
    EXPECT_EQ(ShareImage::fittedSize({3, 50000}), QSize(1, 16384));

    QImage line(40000, 1, QImage::Format_RGB32);
    line.fill(Qt::blue);
    const auto encoded = ShareImage::encode(line, ShareImageFormat::png, 1);
    EXPECT_EQ(read(encoded.data).size(), QSize(16384, 1));
}

TEST(ShareImage, KeepsTheSmallerEncodingAndRecordsTheDensity) {
    const QImage photo = noise(160, 120);
    const auto asJPEG = ShareImage::encode(photo, ShareImageFormat::jpg, 2);
    EXPECT_EQ(asJPEG.format, ShareImageFormat::jpg);
    QByteArray format;
    const QImage jpeg = read(asJPEG.data, &format);
    EXPECT_EQ(format, "jpeg");
    EXPECT_EQ(jpeg.size(), QSize(160, 120));
    EXPECT_EQ(std::lround(jpeg.dotsPerMeterX() * 0.0254), 144);
    EXPECT_EQ(std::lround(jpeg.dotsPerMeterY() * 0.0254), 144);

    const auto asPNG = ShareImage::encode(photo, ShareImageFormat::png, 1);
    EXPECT_EQ(asPNG.format, ShareImageFormat::png) << "no JPEG is made when PNG is asked for";
    const QImage png = read(asPNG.data, &format);
    EXPECT_EQ(format, "png");
    EXPECT_EQ(std::lround(png.dotsPerMeterX() * 0.0254), 72);
    EXPECT_GT(asPNG.data.size(), asJPEG.data.size());

    QImage flat(200, 200, QImage::Format_RGB32);
    flat.fill(Qt::white);
    const auto flatEncoded = ShareImage::encode(flat, ShareImageFormat::jpg, 1);
    EXPECT_EQ(flatEncoded.format, ShareImageFormat::png) << "the PNG of a flat picture is the smaller one";
    EXPECT_EQ(read(flatEncoded.data).pixel(100, 100), qRgb(255, 255, 255));
}

TEST(ShareThumbnail, ScalesDownOnlyAndPaintsTransparencyWhite) {
    QImage small(300, 500, QImage::Format_RGB32);
    small.fill(Qt::green);
    EXPECT_EQ(read(ShareThumbnail::jpeg(small, 1080)).size(), QSize(300, 500));
    const QImage wide = noise(3840, 2160);
    EXPECT_EQ(read(ShareThumbnail::jpeg(wide, 1080)).size(), QSize(1920, 1080));

    QImage clear(20, 20, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const QImage thumbnail = read(ShareThumbnail::jpeg(clear, 1080));
    EXPECT_GE(qGray(thumbnail.pixel(10, 10)), 250);
    EXPECT_THROW(ShareThumbnail::jpeg(QImage(), 1080), ShareThumbnail::ThumbnailError);
}

TEST(ShareThumbnail, TakesAVideosFirstPictureUprightWithinTheHeight) {
    TemporaryDirectory folder;
    const auto movie = folder / "movie.mp4";
    testing::writeMovie(movie, testing::pictureSpec(30, 7));
    ShareThumbnail::make(movie, folder / "thumb.jpg", 1080);
    const QImage plain(QString::fromStdString((folder / "thumb.jpg").string()));
    ASSERT_EQ(plain.size(), QSize(64, 48));
    EXPECT_EQ(testing::frameIndexFromPixels(64, 48, [&](int x, int y) { return qGray(plain.pixel(x, y)); }), 7);

    auto spec = testing::pictureSpec(30, 9);
    spec.displayMatrix = AffineTransform{0, 1, -1, 0, 48, 0};
    const auto turnedMovie = folder / "turned.mp4";
    testing::writeMovie(turnedMovie, spec);
    ShareThumbnail::make(turnedMovie, folder / "turned.jpg", 1080);
    const QImage turned(QString::fromStdString((folder / "turned.jpg").string()));
    ASSERT_EQ(turned.size(), QSize(48, 64));
    // The stored picture's (x, y) shows at (47 - y, x) once turned upright.
    EXPECT_EQ(testing::frameIndexFromPixels(64, 48, [&](int x, int y) { return qGray(turned.pixel(47 - y, x)); }), 9);

    ShareThumbnail::make(turnedMovie, folder / "small.jpg", 32);
    EXPECT_EQ(QImage(QString::fromStdString((folder / "small.jpg").string())).size(), QSize(24, 32))
        << "the limit applies to the height as shown";
}

TEST(ShareThumbnail, FailsForAudioOnlyAndUnreadableFiles) {
    TemporaryDirectory folder;
    testing::writeMovie(folder / "tone.mp4", testing::toneSpec(0.5));
    try {
        ShareThumbnail::make(folder / "tone.mp4", folder / "t.jpg", 1080);
        FAIL() << "no video track";
    } catch (const ShareThumbnail::ThumbnailError& error) {
        EXPECT_EQ(error.errorCase(), ShareThumbnail::ThumbnailError::Case::noVideo);
    }
    const auto junk = folder.write("junk.mp4", "not a movie");
    EXPECT_THROW(ShareThumbnail::make(junk, folder / "j.jpg", 1080), MediaError);
    testing::writeMovie(folder / "movie.mp4", testing::pictureSpec(5));
    try {
        ShareThumbnail::make(folder / "movie.mp4", folder / "missing" / "t.jpg", 1080);
        FAIL() << "the folder doesn't exist";
    } catch (const ShareThumbnail::ThumbnailError& error) {
        EXPECT_EQ(error.errorCase(), ShareThumbnail::ThumbnailError::Case::cannotWrite);
    }
}

}  // namespace
}  // namespace tavrin
