#include <gtest/gtest.h>

#include "AssetFixtures.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Assets/AssetLibrary.h"
#include "TavrinCore/Assets/ImageSource.h"

namespace tavrin {
namespace {

using testing::TemporaryDirectory;
namespace fs = std::filesystem;

TEST(AssetLibraryOrder, ListedNamesFirstThenSortedRest) {
    EXPECT_EQ(AssetLibrary::ordered({"a", "b", "c", "D"}, "b\nb\nx\na\n"),
              (std::vector<std::string>{"b", "a", "D", "c"}));
    EXPECT_EQ(AssetLibrary::ordered({"a", "b", "c"}, "\t c \r\n\r\n  a\u2028"),
              (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(AssetLibrary::ordered({"b", "a"}, ""), (std::vector<std::string>{"a", "b"}));
}

// A built-in Wallpapers folder and a machine with desktop pictures, one of them a light/dark pair.
class AssetLibraryTest : public ::testing::Test {
protected:
    AssetLibraryTest() {
        testing::writeFlatImage(folder / "Wallpapers/Colours/red.png", 8, 8, Qt::red);
        testing::writeFlatImage(folder / "Wallpapers/Colours/BLUE.PNG", 8, 8, Qt::blue);
        folder.write("Wallpapers/Colours/anim.gif", "GIF89a");
        testing::writeFlatImage(folder / "Wallpapers/Alpha/green.jpg", 8, 8, Qt::green);
        testing::writeFlatImage(folder / "Wallpapers/.hidden/grey.png", 8, 8, Qt::gray);
        testing::writeFlatImage(folder / "Wallpapers/loose.png", 8, 8, Qt::gray);
        folder.write("Wallpapers/order.txt", "Colours\n");
        folder.write("Wallpapers/Colours/order.txt", "red.png\n");

        testing::writeFlatImage(folder / "share/backgrounds/hills.jpg", 8, 8, Qt::yellow);
        testing::writeFlatImage(folder / "share/backgrounds/pair-l.png", 8, 8, Qt::white);
        testing::writeFlatImage(folder / "share/backgrounds/pair-d.png", 8, 8, Qt::black);
        folder.write("share/backgrounds/.thumbnails/hills.png", thumbnailBytes());
        folder.write("share/properties/pairs.xml",
                     "<wallpapers><wallpaper><filename>" + (folder / "share/backgrounds/hills.jpg").string() +
                         "</filename></wallpaper><wallpaper><name>Pair</name><filename>" +
                         (folder / "share/backgrounds/pair-l.png").string() + "</filename><filename-dark>" +
                         (folder / "share/backgrounds/pair-d.png").string() +
                         "</filename-dark></wallpaper></wallpapers>");
    }

    static std::string thumbnailBytes() {
        testing::TemporaryDirectory scratch;
        testing::writeFlatImage(scratch / "t.png", 2, 2, Qt::yellow);
        return testing::readFile(scratch / "t.png");
    }

    DesktopPictures desktop(bool withPictures = true) const {
        DesktopPictures value;
        if (withPictures) {
            value.roots = {folder / "share/backgrounds"};
            value.propertyFolders = {folder / "share/properties"};
        }
        return value;
    }

    std::unique_ptr<AssetLibrary> library(bool withPictures = true) const {
        return std::make_unique<AssetLibrary>(folder / "Wallpapers", desktop(withPictures), folder / "cache");
    }

    TemporaryDirectory folder;
};

TEST_F(AssetLibraryTest, ListsBuiltInWallpapersInOrder) {
    EXPECT_EQ(library()->bundledWallpaperNames(),
              (std::vector<std::string>{"Colours/red.png", "Colours/BLUE.PNG", "Alpha/green.jpg"}));
    EXPECT_TRUE(AssetLibrary(std::nullopt, {}, folder / "cache").bundledWallpaperNames().empty());
    const auto names = library()->systemBackgroundNames();
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(names[3], "desktop/backgrounds/hills.jpg");
    EXPECT_EQ(names[4], "desktop/backgrounds/pair-l.png");
}

TEST_F(AssetLibraryTest, ResolvesBackgroundReferences) {
    auto assets = library();
    const auto bytesOf = [&](const char* relative) { return testing::readFile(folder / relative); };
    const auto hills = bytesOf("share/backgrounds/hills.jpg");
    struct Case {
        const char* reference;
        std::optional<std::string> bytes;
    } cases[] = {
        {"Colours/red.png", bytesOf("Wallpapers/Colours/red.png")},
        {"Colours/missing.png", hills},  // falls back to the first still desktop picture
        {"../Wallpapers/Colours/red.png", hills},
        {"/Colours/red.png", hills},
        {"desktop/backgrounds/hills.jpg", hills},
        {"desktop/backgrounds/pair-l.png", bytesOf("share/backgrounds/pair-l.png")},
        {"desktop/backgrounds/pair-l.png#1", bytesOf("share/backgrounds/pair-d.png")},
        {"desktop/backgrounds/pair-l.png#7", bytesOf("share/backgrounds/pair-l.png")},
        {"desktop/backgrounds/pair-d.png", std::nullopt},  // the dark half is not a picture of its own
        {"desktop/backgrounds/hills.jpg#", std::nullopt},
        {"desktop/backgrounds/hills.jpg#+1", std::nullopt},
        {"desktop/:current", std::nullopt},
        {"desktop/nothing.jpg", std::nullopt},
    };
    for (const auto& item : cases) {
        EXPECT_TRUE(assets->systemBackgroundData(item.reference) == item.bytes) << item.reference;
    }
    EXPECT_EQ(assets->defaultWallpaperName(), "desktop/backgrounds/hills.jpg");
    EXPECT_FALSE(library(false)->systemBackgroundData("Colours/missing.png"));
    EXPECT_FALSE(library(false)->defaultWallpaperName());
}

TEST_F(AssetLibraryTest, DecodesAndKeepsBackgrounds) {
    auto assets = library();
    const auto red = assets->systemBackground("Colours/red.png");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->format(), kAssetImageFormat);
    EXPECT_EQ(red->pixelColor(3, 3), QColor(Qt::red));
    fs::remove(folder / "Wallpapers/Colours/red.png");
    EXPECT_TRUE(assets->systemBackground("Colours/red.png")) << "served from memory";

    folder.write("Wallpapers/Colours/broken.png", "not a picture");
    EXPECT_FALSE(assets->systemBackground("Colours/broken.png"));
    testing::writeFlatImage(folder / "Wallpapers/Colours/broken.png", 4, 4, Qt::cyan);
    EXPECT_TRUE(assets->systemBackground("Colours/broken.png")) << "a failure is not remembered";
}

TEST_F(AssetLibraryTest, ResolvesImagePathsOfProjects) {
    testing::writeFlatImage(folder / "One.tavrin/shot.png", 4, 4, Qt::red);
    testing::writeFlatImage(folder / "Two.tavrin/shot.png", 4, 4, Qt::blue);
    testing::writeFlatImage(folder / "Two.tavrin/assets/logo.png", 4, 4, Qt::green);
    folder.write("Two.tavrin/bad.png", "garbage");
    auto assets = library();
    const auto colourOf = [](const std::optional<QImage>& image) {
        return image ? std::optional(image->pixelColor(1, 1)) : std::nullopt;
    };
    const fs::path one = folder / "One.tavrin";
    const fs::path two = folder / "Two.tavrin";
    EXPECT_EQ(colourOf(assets->image("shot.png", one)), QColor(Qt::red));
    EXPECT_EQ(colourOf(assets->image("shot.png", two)), QColor(Qt::blue)) << "same name, other package";
    EXPECT_EQ(colourOf(assets->image("logo.png", two)), QColor(Qt::green)) << "found below assets";
    EXPECT_EQ(colourOf(assets->image((two / "shot.png").string(), std::nullopt)), QColor(Qt::blue));
    EXPECT_FALSE(assets->image("shot.png", std::nullopt));
    EXPECT_FALSE(assets->image("missing.png", one));
    EXPECT_FALSE(assets->image("bad.png", two));
    EXPECT_FALSE(assets->image("", two));
}

TEST_F(AssetLibraryTest, ThumbnailsNameFramesOnlyThroughTheirSource) {
    auto assets = library();
    EXPECT_EQ(assets->systemBackgroundThumbnailPath("desktop/backgrounds/hills.jpg"),
              folder / "share/backgrounds/.thumbnails/hills.png");
    EXPECT_EQ(assets->systemBackgroundThumbnailPath("Colours/red.png"), folder / "Wallpapers/Colours/red.png");
    EXPECT_FALSE(assets->systemBackgroundThumbnailPath("desktop/backgrounds/pair-l.png#1"));
    const auto frame = assets->thumbnailSource("desktop/backgrounds/pair-l.png#1");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->path, folder / "share/backgrounds/pair-d.png");
    EXPECT_EQ(assets->desktopPictureFrames("desktop/backgrounds/pair-l.png#1").kind,
              DesktopPictureFrameState::Kind::frames);
    EXPECT_EQ(assets->desktopPictureFrames("desktop/backgrounds/hills.jpg"), DesktopPictureFrameState::single());
}

TEST_F(AssetLibraryTest, RefreshReportsChangesAndDropsDesktopPictures) {
    auto assets = library();
    const auto before = assets->systemBackground("desktop/backgrounds/hills.jpg");
    ASSERT_TRUE(before);
    EXPECT_FALSE(assets->refreshDesktopPictures());
    testing::writeFlatImage(folder / "share/backgrounds/hills.jpg", 8, 8, Qt::magenta);
    EXPECT_EQ(assets->systemBackground("desktop/backgrounds/hills.jpg")->pixelColor(1, 1), before->pixelColor(1, 1))
        << "an unchanged list keeps whole pictures";
    testing::writeFlatImage(folder / "share/backgrounds/new.png", 8, 8, Qt::white);
    EXPECT_TRUE(assets->refreshDesktopPictures());
    EXPECT_TRUE(assets->desktopPicture("desktop/backgrounds/new.png"));
    EXPECT_NE(assets->systemBackground("desktop/backgrounds/hills.jpg")->pixelColor(1, 1), before->pixelColor(1, 1));
}

TEST(AssetLibraryShipped, DefaultWallpaperExists) {
    const auto& assets = AssetLibrary::shared();
    const auto names = assets.bundledWallpaperNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "macOS/san-francisco-dark.jpg"), names.end());
    EXPECT_TRUE(AssetLibrary::shared().systemBackground("macOS/san-francisco-dark.jpg"));
}

}  // namespace
}  // namespace tavrin
