#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

#include "ShotTestSupport.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Screenshot/ShotGradient.h"
#include "TavrinCore/Screenshot/ShotPackage.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

QImage decoded(const std::string& bytes) {
    QByteArray data = QByteArray::fromStdString(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "tiff");
    return reader.read();
}

// The value of a baseline TIFF tag in the first image directory of a little-endian file.
std::optional<int> tiffTag(const std::string& bytes, int tag) {
    const auto u16 = [&](std::size_t at) {
        return static_cast<int>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::size_t>(u16(at)) | static_cast<std::size_t>(u16(at + 2)) << 16;
    };
    if (bytes.size() < 8 || bytes.substr(0, 2) != "II") {
        return std::nullopt;
    }
    const std::size_t directory = u32(4);
    const int entries = u16(directory);
    for (int i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + 12 * static_cast<std::size_t>(i);
        if (u16(entry) == tag) {
            return u16(entry + 8);
        }
    }
    return std::nullopt;
}

const std::vector<GradientStop> sunset{{"#ff5e1f", 0}, {"#8158f6", 1}};

TEST(ShotGradient, RendersTheLongerSideAt1024Pixels) {
    struct Case {
        Size aspect;
        QSize pixels;
    };
    for (const auto& c : {Case{{2000, 1000}, {1024, 512}}, Case{{3, 1000}, {3, 1024}}, Case{{0.2, 0.1}, {205, 102}}}) {
        const auto bytes = ShotGradient::tiff(sunset, c.aspect);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(decoded(*bytes).size(), c.pixels);
        EXPECT_EQ(tiffTag(*bytes, 259), 5);  // LZW
    }
    const QImage picture = decoded(*ShotGradient::tiff(sunset, {100, 100}));
    ASSERT_EQ(picture.size(), QSize(1024, 1024));
    // The default direction runs from the top-left to the bottom-right corner.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
               std::abs(a.blue() - b.blue()) <= 3;
    };
    EXPECT_TRUE(near(picture.pixelColor(0, 0), QColor("#ff5e1f"))) << picture.pixelColor(0, 0).name().toStdString();
    EXPECT_TRUE(near(picture.pixelColor(1023, 1023), QColor("#8158f6")))
        << picture.pixelColor(1023, 1023).name().toStdString();
    EXPECT_TRUE(near(picture.pixelColor(0, 1023), picture.pixelColor(1023, 0)));
    EXPECT_FALSE(ShotGradient::tiff(sunset, {std::nan(""), 10}));
}

TEST(ShotGradient, MaterialisesOnceIntoThePackage) {
    testing::TemporaryDirectory folder;
    QImage main(10, 10, QImage::Format_ARGB32);
    main.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    main.save(&buffer, "png");
    ShotPackage package = ShotPackage::create(folder / "G.tavrinshot", png.toStdString(), "png", 1);
    package.document.globals.background = ShotGradient::background(sunset);

    const ShotDocument rendered = ShotGradient::materialized(package.document, {2000, 1000}, package);
    const auto& reference = rendered.globals.background->fileReference;
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->fileType, 1);
    EXPECT_TRUE(reference->name.ends_with(".tiff"));
    EXPECT_EQ(rendered.globals.background->id, package.document.globals.background->id);
    EXPECT_EQ(decoded(package.data(*reference)).size(), QSize(1024, 512));
    EXPECT_EQ(ShotGradient::materialized(rendered, {2000, 1000}, package), rendered);
    package.document = rendered;
    package.write();
    EXPECT_TRUE(fs::exists(package.filePath(*reference)));

    ShotDocument wallpaper = package.document;
    wallpaper.globals.background = ShotBackground{"macOS/wall.jpg", ShotBackground::Kind::image, {}, {}, {}, {}};
    EXPECT_EQ(ShotGradient::materialized(wallpaper, {2000, 1000}, package), wallpaper);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "G.tavrinshot" / "files"), fs::directory_iterator()), 2);
}

TEST(ShotBackground, MeshBackgroundFromThePicturesPalette) {
    QImage picture(64, 48, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixelColor(x, y, x < 32 ? QColor(220, 60, 40) : QColor(30, 90, 200));
        }
    }
    const ShotBackground strong = ShotBackground::meshBackground(picture, 2);
    EXPECT_EQ(strong.id, "mesh");
    EXPECT_EQ(strong.type, ShotBackground::Kind::color);
    EXPECT_EQ(strong.mesh, ShotMesh{2});
    EXPECT_EQ(strong.color, ShotBackground::meshBackground(picture, 1).color);
    EXPECT_NE(strong.color, ShotBackground::meshBackground(picture, 0).color);
    EXPECT_EQ(strong.color->a, 1);
    EXPECT_FALSE(strong.tooltip || strong.fileReference);
    EXPECT_TRUE(ShotBackground::meshBackground(QImage(), 0.75).color);
}

}  // namespace
}  // namespace tavrin
