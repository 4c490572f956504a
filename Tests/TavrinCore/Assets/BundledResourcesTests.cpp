#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Assets/BrandFont.h"
#include "TavrinCore/Assets/BundledIcon.h"
#include "TavrinCore/Assets/BundledPointer.h"
#include "TavrinCore/Platform/BundledResources.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnvironment;
using testing::TemporaryDirectory;

TEST(BundledResources, OverridesAndTheSourceTree) {
    TemporaryDirectory folder;
    folder.write("Icons/x.svg", "");
    folder.write("file", "");
    {
        ScopedEnvironment icons("TAVRIN_ICONS_DIR", (folder / "Icons").string());
        EXPECT_EQ(BundledResources::directory("Icons"), folder / "Icons");
    }
    {
        ScopedEnvironment missing("TAVRIN_ICONS_DIR", (folder / "missing").string());
        EXPECT_FALSE(BundledResources::directory("Icons")) << "no fallback once overridden";
    }
    {
        ScopedEnvironment file("TAVRIN_WALLPAPERS_DIR", (folder / "file").string());
        EXPECT_FALSE(BundledResources::directory("Wallpapers"));
    }
    {
        ScopedEnvironment empty("TAVRIN_FONTS_DIR", std::string());
        EXPECT_EQ(BundledResources::directory("Fonts"), fs::path(TAVRIN_SOURCE_DIR) / "Resources" / "Fonts");
    }
    EXPECT_EQ(BundledResources::directory("Cursors"), fs::path(TAVRIN_SOURCE_DIR) / "Resources" / "Cursors");
    EXPECT_FALSE(BundledResources::directory("Nothing"));
}

TEST(BundledIcon, RawValuesAndShippedIcons) {
    EXPECT_EQ(BundledIcon::fromRawValue("status-tavrin"), BundledIcon(BundledIcon::statusTavrin));
    EXPECT_FALSE(BundledIcon::fromRawValue("Status-Tavrin"));
    EXPECT_EQ(BundledIcon::allCases().size(), 7u);
    for (const auto icon : BundledIcon::allCases()) {
        if (icon == BundledIcon::addClip) {
            continue;  // kept for the override test below
        }
        const auto image = icon.image();
        ASSERT_TRUE(image) << icon.rawValue();
        EXPECT_TRUE(image->isMask());
        const QImage drawn = image->pixmap(BundledIcon::size).toImage();
        EXPECT_EQ(drawn.size(), BundledIcon::size);
        bool inked = false;
        for (int y = 0; y < drawn.height() && !inked; ++y) {
            for (int x = 0; x < drawn.width() && !inked; ++x) {
                inked = qAlpha(drawn.pixel(x, y)) > 0;
            }
        }
        EXPECT_TRUE(inked) << icon.rawValue();
    }
}

// Icons take the theme's text colour, so a light stroke on a dark panel and a dark one on a light panel.
TEST(BundledIcon, StrokesTakeTheThemesTextColour) {
    const QPalette original = QGuiApplication::palette();
    for (const QColor text : {QColor(245, 245, 247), QColor(29, 29, 31)}) {
        QPalette palette = original;
        palette.setColor(QPalette::WindowText, text);
        QGuiApplication::setPalette(palette);
        const QImage drawn = BundledIcon(BundledIcon::statusTavrin)
                                 .image()
                                 ->pixmap(BundledIcon::size * 4)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb pixel = drawn.pixel(x, y);
                if (qAlpha(pixel) == 255) {
                    ++opaque;
                    EXPECT_EQ(QColor(pixel), text) << x << "," << y;
                }
            }
        }
        EXPECT_GT(opaque, 50);
    }
    QGuiApplication::setPalette(original);
}

TEST(BundledIcon, MissingFileIsTriedAgain) {
    TemporaryDirectory folder;
    fs::create_directories(folder / "Icons");
    ScopedEnvironment icons("TAVRIN_ICONS_DIR", (folder / "Icons").string());
    const BundledIcon icon(BundledIcon::addClip);
    EXPECT_FALSE(icon.image());
    folder.write("Icons/add-clip.svg",
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\">"
                 "<rect width=\"24\" height=\"24\"/></svg>");
    EXPECT_TRUE(icon.image());
}

TEST(BundledPointer, ShippedArtworkHasTheDeclaredShape) {
    const auto pointer = BundledPointer::image();
    ASSERT_TRUE(pointer);
    EXPECT_NEAR(pointer->size().width / pointer->size().height, BundledPointer::aspect, 0.001);
}

TEST(BrandFont, RegistersFontFilesOnly) {
    TemporaryDirectory folder;
    folder.write("Capital/Some.OTF", "not really a font");
    folder.write("Web/Some.woff2", "web font");
    EXPECT_TRUE(BrandFont::registerFonts(folder / "Capital")) << "a failed registration still counts";
    EXPECT_FALSE(BrandFont::registerFonts(folder / "Web"));
    EXPECT_FALSE(BrandFont::registerFonts(folder / "Missing"));

    ASSERT_EQ(BrandFont::display(), "SpaceGrotesk-Bold");
    QFont font(QString::fromStdString(*BrandFont::display()));
    font.setWeight(QFont::Bold);
    EXPECT_TRUE(QFontInfo(font).family().startsWith("Space Grotesk")) << QFontInfo(font).family().toStdString();
}

}  // namespace
}  // namespace tavrin
