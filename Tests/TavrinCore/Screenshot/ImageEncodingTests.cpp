#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QBuffer>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include "Support/ImageBytes.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Render/ScreenSharpening.h"
#include "TavrinCore/Screenshot/ClipboardImage.h"
#include "TavrinCore/Screenshot/ImageEncoder.h"
#include "TavrinCore/Screenshot/ImageEncoderError.h"
#include "TavrinCore/Screenshot/ShotImageOps.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;

QImage decodedBytes(const QByteArray& bytes, QByteArray* format = nullptr) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (format != nullptr) {
        *format = reader.format();
    }
    return reader.read();
}

QImage decodedFile(const fs::path& path, QByteArray* format = nullptr) {
    QImageReader reader(QString::fromStdString(path.string()));
    if (format != nullptr) {
        *format = reader.format();
    }
    return reader.read();
}

// Four quadrants of distinct opaque colours: red top-left, green top-right, blue bottom-left, white bottom-right.
QImage quadrants(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, Qt::blue);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::white);
    return image;
}

double dotsPerInch(int dotsPerMetre) {
    return dotsPerMetre * 0.0254;
}

TEST(ImageEncoder, RecordsSeventyTwoDotsPerInchPerPoint) {
    for (const double retina : {1.0, 2.0}) {
        for (const ImageFormat format : {ImageFormat::png, ImageFormat::jpg}) {
            const QImage decoded =
                decodedBytes(ImageEncoder::data(quadrants(20, 10), format, retina, false, ImageQuality::high));
            ASSERT_FALSE(decoded.isNull());
            EXPECT_NEAR(dotsPerInch(decoded.dotsPerMeterX()), 72 * retina, 0.5);
            EXPECT_NEAR(dotsPerInch(decoded.dotsPerMeterY()), 72 * retina, 0.5);
        }
    }
}

TEST(ImageEncoder, QualityChangesJPEGButNotPNG) {
    QImage noisy(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            noisy.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x * 7 + y * 53) % 256));
        }
    }
    EXPECT_EQ(ImageEncoder::data(noisy, ImageFormat::png, 1, false, ImageQuality::low),
              ImageEncoder::data(noisy, ImageFormat::png, 1, false, ImageQuality::maximum));
    const auto low = ImageEncoder::data(noisy, ImageFormat::jpg, 1, false, ImageQuality::low);
    const auto maximum = ImageEncoder::data(noisy, ImageFormat::jpg, 1, false, ImageQuality::maximum);
    EXPECT_LT(low.size(), maximum.size());
    QByteArray format;
    EXPECT_FALSE(decodedBytes(low, &format).isNull());
    EXPECT_EQ(format, "jpeg");
}

TEST(ImageEncoder, WebPFollowsTheInstalledWriter) {
    if (ImageFormats::webpAvailable()) {
        QByteArray format;
        const QImage decoded = decodedBytes(
            ImageEncoder::data(quadrants(8, 8), ImageFormat::webp, 1, false, ImageQuality::maximum), &format);
        EXPECT_EQ(format, "webp");
        EXPECT_EQ(decoded.size(), QSize(8, 8));
    } else {
        try {
            ImageEncoder::data(quadrants(8, 8), ImageFormat::webp, 1, false, ImageQuality::maximum);
            FAIL() << "encoded WebP without a writer";
        } catch (const ImageEncoderError& error) {
            EXPECT_EQ(error.errorCase(), ImageEncoderError::Case::unsupportedFormat);
        }
    }
}

TEST(ImageEncoder, BorderDarkensOnlyTheOuterRing) {
    QImage white(10, 10, QImage::Format_RGBA8888_Premultiplied);
    white.fill(Qt::white);
    const QImage decoded = decodedBytes(ImageEncoder::data(white, ImageFormat::png, 1, true, ImageQuality::maximum))
                               .convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(decoded.size(), QSize(10, 10));
    // White under 20 % black: 255 × 0.8 = 204.
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool ring = x == 0 || y == 0 || x == 9 || y == 9;
            EXPECT_NEAR(qRed(decoded.pixel(x, y)), ring ? 204 : 255, 2) << x << "," << y;
            EXPECT_EQ(qAlpha(decoded.pixel(x, y)), 255);
        }
    }
}

TEST(ShotImageOps, TurnsMirrorsAndScales) {
    const QImage source = quadrants(4, 2);
    const QImage left = ShotImageOps::rotatedLeft(source);
    ASSERT_EQ(left.size(), QSize(2, 4));
    // The top edge (red, green) becomes the left edge read from the bottom up.
    EXPECT_EQ(left.pixelColor(0, 3), QColor(Qt::red));
    EXPECT_EQ(left.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(left.pixelColor(1, 3), QColor(Qt::blue));
    EXPECT_EQ(left.pixelColor(1, 0), QColor(Qt::white));

    const QImage mirrored = ShotImageOps::flippedHorizontally(source);
    EXPECT_EQ(mirrored.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(mirrored.pixelColor(3, 1), QColor(Qt::blue));

    EXPECT_EQ(ShotImageOps::scaled(quadrants(5, 3), 0.5).size(), QSize(3, 2));
    EXPECT_EQ(ShotImageOps::scaled(quadrants(5, 3), 0.01).size(), QSize(1, 1));
}

TEST(ShotImageOps, ResamplingByWholeFactorsMakesSharpBlocks) {
    QImage checker(3, 3, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            checker.setPixelColor(x, y, (x + y) % 2 == 0 ? Qt::black : Qt::white);
        }
    }
    const QImage doubled = ShotImageOps::resampled(checker, 2);
    ASSERT_EQ(doubled.size(), QSize(6, 6));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(doubled.pixelColor(x, y), checker.pixelColor(x / 2, y / 2)) << x << "," << y;
        }
    }
}

TEST(ShotImageOps, SharpeningGrowsToFullAtAQuarterAbove) {
    struct Case {
        double factor;
        double fraction;
    };
    for (const auto& c : {Case{1, 0}, Case{1.1, 0.352}, Case{1.25, 1}, Case{1.5, 1}, Case{3.5, 1}}) {
        EXPECT_NEAR(ShotImageOps::sharpeningAmount(c.factor), c.fraction * ScreenSharpening::full, 1e-9) << c.factor;
    }
    const QImage enlarged = ShotImageOps::resampled(quadrants(10, 10), 1.5);
    ASSERT_EQ(enlarged.size(), QSize(15, 15));
    EXPECT_EQ(enlarged.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(enlarged.pixelColor(13, 13), QColor(Qt::white));
}

TEST(ShotImageOps, ScaleToOneXWritesBesideAndRemovesTheInput) {
    TemporaryDirectory folder;
    const fs::path input = folder / "Shot@2x.png";
    ASSERT_TRUE(quadrants(200, 100).save(QString::fromStdString(input.string())));
    const fs::path written = ShotImageOps::apply(ShotImageOps::Operation::scaleToOneX, input, ImageQuality::high);
    EXPECT_EQ(written, folder / "Shot.png");
    EXPECT_FALSE(fs::exists(input));
    const QImage result = decodedFile(written);
    EXPECT_EQ(result.size(), QSize(100, 50));
    EXPECT_NEAR(dotsPerInch(result.dotsPerMeterX()), 72, 0.5);
}

TEST(ShotImageOps, ScaleToOneXNeverReplacesAnotherFile) {
    TemporaryDirectory folder;
    const fs::path input = folder / "Shot@3x.png";
    ASSERT_TRUE(quadrants(300, 300).save(QString::fromStdString(input.string())));
    folder.write("Shot.png", "someone else's");
    const fs::path written = ShotImageOps::apply(ShotImageOps::Operation::scaleToOneX, input, ImageQuality::high);
    EXPECT_EQ(written, folder / "Shot 2.png");
    EXPECT_EQ(testing::readFile(folder / "Shot.png"), "someone else's");
    EXPECT_EQ(decodedFile(written).size(), QSize(100, 100));
}

TEST(ShotImageOps, RewritesInTheFormatOfTheExtension) {
    struct Case {
        const char* name;
        ShotImageOps::Operation operation;
        QByteArray format;
        QSize size;
    };
    for (const auto& c : {Case{"photo.JPEG", ShotImageOps::Operation::rotateLeft, "jpeg", {10, 20}},
                          Case{"image.tiff", ShotImageOps::Operation::flipHorizontal, "png", {20, 10}},
                          Case{"plain.png", ShotImageOps::Operation::scaleToOneX, "png", {20, 10}}}) {
        TemporaryDirectory folder;
        const fs::path input = folder / c.name;
        ASSERT_TRUE(quadrants(20, 10).save(QString::fromStdString(input.string()), "png"));
        EXPECT_EQ(ShotImageOps::apply(c.operation, input, ImageQuality::maximum), input) << c.name;
        QByteArray format;
        EXPECT_EQ(decodedFile(input, &format).size(), c.size) << c.name;
        EXPECT_EQ(format, c.format) << c.name;
    }
}

TEST(ShotImageOps, AFileThatDoesNotDecodeFails) {
    TemporaryDirectory folder;
    const fs::path input = folder.write("broken.png", "not a picture");
    try {
        ShotImageOps::apply(ShotImageOps::Operation::rotateLeft, input, ImageQuality::high);
        FAIL() << "rewrote an undecodable file";
    } catch (const ImageEncoderError& error) {
        EXPECT_EQ(error.errorCase(), ImageEncoderError::Case::encodingFailed);
    }
    EXPECT_EQ(testing::readFile(input), "not a picture");
}

QUrl fileURL(const fs::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

TEST(ClipboardImage, FileURLsComeBeforeImageData) {
    TemporaryDirectory folder;
    const std::string png = testing::encodedImage(quadrants(4, 4), "png");
    const fs::path text = folder.write("notes.txt", "hello");
    const fs::path picture = folder.write("shot.png", png);

    QMimeData textAndData;
    textAndData.setUrls({fileURL(text)});
    textAndData.setData("image/png", QByteArray::fromStdString(png));
    EXPECT_FALSE(ClipboardImage::hasImage(textAndData));
    EXPECT_FALSE(ClipboardImage::read(textAndData));

    QMimeData files;
    files.setUrls({fileURL(text), fileURL(picture)});
    EXPECT_TRUE(ClipboardImage::hasImage(files));
    const auto read = ClipboardImage::read(files);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ext, "png");
    EXPECT_EQ(read->data.toStdString(), png);
}

TEST(ClipboardImage, ImageDataBecomesPNG) {
    const QImage source = quadrants(6, 4);
    QMimeData png;
    png.setData("image/png", QByteArray::fromStdString(testing::encodedImage(source, "png")));
    QMimeData tiff;
    tiff.setData("image/tiff", QByteArray::fromStdString(testing::encodedImage(source, "tiff")));
    QMimeData bmp;
    bmp.setData("image/bmp", QByteArray::fromStdString(testing::encodedImage(source, "bmp")));
    for (const QMimeData* mime : {&png, &tiff, &bmp}) {
        EXPECT_TRUE(ClipboardImage::hasImage(*mime));
        const auto read = ClipboardImage::read(*mime);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->ext, "png");
        QByteArray format;
        const QImage decoded = decodedBytes(read->data, &format);
        EXPECT_EQ(format, "png");
        EXPECT_EQ(decoded.pixelColor(5, 3), QColor(Qt::white));
    }
    QMimeData none;
    none.setText("hello");
    EXPECT_FALSE(ClipboardImage::hasImage(none));
    EXPECT_FALSE(ClipboardImage::read(none));
}

TEST(ClipboardImage, OnlyRegularFilesAreRead) {
    TemporaryDirectory folder;
    const fs::path fifo = folder / "waiting.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder / "folder.png");
    for (const fs::path& path : {fifo, folder / "folder.png", folder / "missing.png"}) {
        QMimeData mime;
        mime.setUrls({fileURL(path)});
        EXPECT_FALSE(ClipboardImage::read(mime)) << path;
    }
}

}  // namespace
}  // namespace tavrin
