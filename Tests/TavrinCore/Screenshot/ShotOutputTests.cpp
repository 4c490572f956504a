#include <gtest/gtest.h>

#include <filesystem>

#include <QBuffer>
#include <QImageReader>

#include "ShotTestSupport.h"
#include "Support/ImageBytes.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Screenshot/ImageEncoderError.h"
#include "TavrinCore/Screenshot/Render/ShotOutput.h"
#include "TavrinCore/Screenshot/ShotGradient.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

QImage picture() {
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(QColor(40, 120, 200));
    return image;
}

// The format Qt reads in the bytes of a file.
std::string formatOf(const fs::path& file) {
    return QImageReader(QString::fromStdString(file.string())).format().toStdString();
}

class ShotOutputTest : public ::testing::Test {
protected:
    ShotPackage make() {
        ShotPackage package =
            ShotPackage::create(folder / "Shot.tavrinshot", testing::encodedImage(picture(), "png"), "png", 2);
        package.document.globals.background =
            ShotGradient::background({GradientStop("#ff0000", 0), GradientStop("#0000ff", 1)});
        package.document.globals.padding = 5;
        return package;
    }

    testing::TemporaryDirectory folder;
    const ShotRenderer renderer{picture().convertToFormat(QImage::Format_RGBA8888_Premultiplied), {}};
};

TEST_F(ShotOutputTest, SavingRecordsTheSizeAndStoresAGradientAsAPicture) {
    const ShotPackage package = make();
    const ShotPackage saved =
        ShotOutput::save(package, renderer, std::nullopt, ShotRenderer::Options::forExport(), ImageQuality::maximum);
    EXPECT_EQ(saved.document.globals.documentSize, (Size{30, 25}));
    EXPECT_FALSE(package.document.globals.documentSize.has_value()) << "the caller's package is left alone";
    ASSERT_TRUE(saved.document.globals.background->fileReference.has_value());
    EXPECT_TRUE(fs::exists(saved.filePath(*saved.document.globals.background->fileReference)));
    const QImage preview = QImageReader(QString::fromStdString(saved.previewPath().string())).read();
    EXPECT_EQ(preview.size(), QSize(60, 50));
    EXPECT_EQ(ShotPackage::open(saved.path()).package.document, saved.document);

    // A colour background is kept as it is.
    ShotPackage coloured = make();
    coloured.document.globals.background->id = "#ffffff";
    coloured.document.globals.background->color = ShotColor::white;
    const auto background = coloured.document.globals.background;
    EXPECT_EQ(ShotOutput::save(coloured, renderer, std::nullopt, ShotRenderer::Options::forExport(), ImageQuality::high)
                  .document.globals.background,
              background);
}

TEST_F(ShotOutputTest, TheFileTakesTheFormatItsExtensionNames) {
    struct Case {
        const char* name;
        std::string format;
    };
    const Case cases[] = {{"a.JPEG", "jpeg"}, {"b.jpg", "jpeg"},
                          {"c.png", "png"},   {"d.tiff", "png"},
                          {"e", "png"},       {"f.webp", ImageFormats::webpAvailable() ? "webp" : "png"}};
    const ShotPackage package = make();
    for (const auto& c : cases) {
        const fs::path file = folder / c.name;
        ShotOutput::save(package, renderer, file, ShotRenderer::Options::forExport(), ImageQuality::medium);
        EXPECT_EQ(formatOf(file), c.format) << c.name;
        EXPECT_EQ(QImageReader(QString::fromStdString(file.string())).size(), QSize(60, 50)) << c.name;
    }
    const QByteArray bytes = ShotOutput::encode(package.document, renderer, ImageFormat::jpg,
                                                ShotRenderer::Options::forExport(), ImageQuality::low);
    QBuffer buffer;
    buffer.setData(bytes);
    EXPECT_EQ(QImageReader(&buffer).format(), "jpeg");
}

TEST_F(ShotOutputTest, AFailedRenderingLeavesNoStalePreview) {
    const ShotPackage saved =
        ShotOutput::save(make(), renderer, std::nullopt, ShotRenderer::Options::forExport(), ImageQuality::maximum);
    ASSERT_TRUE(fs::exists(saved.previewPath()));
    ASSERT_TRUE(fs::exists(saved.thumbnailPath()));

    // A renderer without a picture has nothing to render.
    const ShotRenderer empty(QImage(), {});
    ShotPackage unstyled = saved;
    unstyled.document.globals.background.reset();
    const fs::path file = folder / "out.png";
    try {
        ShotOutput::save(unstyled, empty, file, ShotRenderer::Options::forExport(), ImageQuality::maximum);
        ADD_FAILURE() << "expected encodingFailed";
    } catch (const ImageEncoderError& error) {
        EXPECT_EQ(error.errorCase(), ImageEncoderError::Case::encodingFailed);
    }
    EXPECT_FALSE(fs::exists(saved.previewPath()));
    EXPECT_FALSE(fs::exists(saved.thumbnailPath()));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ShotPackage::open(saved.path()).package.document.globals.background, std::nullopt) << "saved anyway";
    EXPECT_THROW(ShotOutput::encode(unstyled.document, empty, ImageFormat::png, ShotRenderer::Options::forExport(),
                                    ImageQuality::maximum),
                 ImageEncoderError);
}

TEST_F(ShotOutputTest, FlattenedDropsOnlyTheStyling) {
    ShotDocument doc = make().document;
    doc.globals.background = ShotBackground();
    doc.globals.background->color = ShotColor::black;
    doc.globals.cropRect = Rect(5, 5, 10, 10);
    doc.globals.cropColor = ShotColor::white;
    doc.globals.isWindowShot = true;
    doc.objects.push_back(ShotObject::makeShape(ShotObjectKind::filledRectangle, {0, 0}, {5, 5}, ShotColor::white, 1));
    const auto flat = renderer.flattened(doc);
    ASSERT_TRUE(flat.has_value());
    EXPECT_EQ(flat->size(), QSize(40, 30)) << "the whole picture at its retina factor";
    EXPECT_EQ(flat->pixelColor(2, 27), QColor(Qt::white)) << "annotations are burned in";
    EXPECT_EQ(flat->pixelColor(30, 10), QColor(40, 120, 200));
}

}  // namespace
}  // namespace tavrin
