#include <gtest/gtest.h>

#include <sys/stat.h>

#include "AssetFixtures.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Assets/DesktopPictures.h"
#include "TavrinCore/Assets/ImageSource.h"
#include "TavrinCore/Assets/PreparedWallpaper.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;

std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        files.push_back(entry.path());
    }
    return files;
}

QSize jpegSize(const std::string& bytes) {
    const auto source = ImageSource::fromData(bytes);
    return source ? source->primaryPixelSize() : QSize();
}

TEST(PreparedWallpaper, PassesSmallPicturesAndShrinksLargeOnes) {
    TemporaryDirectory folder;
    const auto cache = folder / "cache";
    testing::writeFlatImage(folder / "edge.png", 4096, 8, Qt::red);
    testing::writeFlatImage(folder / "wide.png", 4097, 100, Qt::red);

    EXPECT_EQ(PreparedWallpaper::data(folder / "edge.png", std::nullopt, cache), testing::readFile(folder / "edge.png"));
    EXPECT_TRUE(filesIn(cache).empty());

    const auto shrunk = PreparedWallpaper::data(folder / "wide.png", std::nullopt, cache);
    ASSERT_TRUE(shrunk);
    EXPECT_EQ(jpegSize(*shrunk), QSize(4096, 100));
    ASSERT_EQ(filesIn(cache).size(), 1u);
    const auto name = filesIn(cache).front().filename().string();
    EXPECT_TRUE(name.starts_with("wide-")) << name;
    EXPECT_TRUE(name.ends_with("-4096.jpg")) << name;
    EXPECT_EQ(PreparedWallpaper::data(folder / "wide.png", std::nullopt, cache), shrunk) << "a cache hit";

    // A touched source gets a new copy beside the old one.
    fs::last_write_time(folder / "wide.png", fs::last_write_time(folder / "wide.png") + std::chrono::seconds(10));
    EXPECT_TRUE(PreparedWallpaper::data(folder / "wide.png", std::nullopt, cache));
    EXPECT_EQ(filesIn(cache).size(), 2u);

    // Two pictures with the same name, size and time in different folders do not share a copy.
    testing::writeFlatImage(folder / "a/twin.png", 4200, 10, Qt::red);
    testing::writeFlatImage(folder / "b/twin.png", 4200, 10, Qt::blue);
    fs::last_write_time(folder / "b/twin.png", fs::last_write_time(folder / "a/twin.png"));
    EXPECT_NE(PreparedWallpaper::cacheFileName(folder / "a/twin.png", std::nullopt),
              PreparedWallpaper::cacheFileName(folder / "b/twin.png", std::nullopt));

    EXPECT_FALSE(PreparedWallpaper::data(folder / "missing.png", std::nullopt, cache));
}

TEST(PreparedWallpaper, FramesOfAMultiImageFile) {
    TemporaryDirectory folder;
    const auto cache = folder / "cache";
    testing::writeHEIF(folder / "two.heic", {testing::flatImage(32, 16, Qt::red), testing::flatImage(32, 16, Qt::blue)},
                       0);
    const auto primary = PreparedWallpaper::data(folder / "two.heic", std::nullopt, cache);
    ASSERT_TRUE(primary);
    EXPECT_EQ(jpegSize(*primary), QSize(32, 16)) << "shrunk (re-encoded) although small";
    const auto second = PreparedWallpaper::data(folder / "two.heic", 1, cache);
    ASSERT_TRUE(second);
    EXPECT_GT(ImageSource::fromData(*second)->decode()->pixelColor(5, 5).blue(), 200);
    EXPECT_TRUE(fs::exists(cache / PreparedWallpaper::cacheFileName(folder / "two.heic", 1)));
    EXPECT_TRUE(PreparedWallpaper::cacheFileName(folder / "two.heic", 1).ends_with("-4096-f1.jpg"));
    const auto before = filesIn(cache).size();
    EXPECT_FALSE(PreparedWallpaper::data(folder / "two.heic", 5, cache));
    EXPECT_EQ(filesIn(cache).size(), before) << "nothing written for a missing frame";

    // A cache folder that cannot be made still gives the picture.
    folder.write("blocked", "a file where the folder would be");
    EXPECT_TRUE(PreparedWallpaper::data(folder / "two.heic", 1, folder / "blocked" / "cache"));
}

class DesktopScanTest : public ::testing::Test {
protected:
    DesktopPictures config() const {
        DesktopPictures value;
        value.roots = {folder / "share/backgrounds", folder / "share/wallpapers"};
        value.propertyFolders = {folder / "share/properties"};
        value.downloadsDirectory = folder / "downloads";
        return value;
    }
    TemporaryDirectory folder;
};

TEST_F(DesktopScanTest, FindsAndOrdersThePictures) {
    const auto root = folder / "share/backgrounds";
    testing::writeFlatImage(root / "zebra.jpg", 8, 8, Qt::gray);
    testing::writeFlatImage(root / "Apple.png", 8, 8, Qt::gray);
    testing::writeFlatImage(root / "apple.jpg", 8, 8, Qt::gray);
    testing::writeFlatImage(root / "listed.jpg", 8, 8, Qt::gray);
    testing::writeFlatImage(root / "theme/day.png", 8, 8, Qt::white);
    testing::writeFlatImage(root / "theme/night.png", 8, 8, Qt::black);
    testing::writeFlatImage(root / "theme/thumbnail-day.png", 8, 8, Qt::black);
    testing::writeFlatImage(root / ".thumbnails/zebra.jpg", 2, 2, Qt::gray);
    testing::writeFlatImage(root / "Solid Colors/Teal.png", 8, 8, Qt::cyan);
    const auto package = folder / "share/wallpapers/Harbour";
    testing::writeFlatImage(package / "contents/images/1920x1080.png", 8, 8, Qt::gray);
    testing::writeFlatImage(package / "contents/images/3840x2160.png", 8, 8, Qt::gray);
    testing::writeFlatImage(package / "contents/images_dark/3840x2160.png", 8, 8, Qt::black);
    testing::writeFlatImage(package / "contents/screenshot.png", 2, 2, Qt::gray);
    folder.write("share/properties/theme.xml",
                 "<wallpapers><wallpaper><filename>" + (root / "listed.jpg").string() +
                     "</filename></wallpaper><wallpaper deleted=\"false\"><filename>" + (root / "theme/day.png").string() +
                     "</filename><filename-dark>" + (root / "theme/night.png").string() +
                     "</filename-dark></wallpaper></wallpapers>");
    testing::writeFlatImage(folder / "downloads/Sequoia.jpg", 8, 8, Qt::gray);
    testing::writeFlatImage(folder / "downloads/Sequoia#2.jpg", 8, 8, Qt::gray);

    const auto pictures = config().scan();
    std::vector<std::string> names;
    for (const auto& picture : pictures) {
        names.push_back(picture.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "desktop/backgrounds/listed.jpg", "desktop/backgrounds/theme/day.png",
                         "desktop/backgrounds/Apple.png", "desktop/backgrounds/apple.jpg",
                         "desktop/wallpapers/Harbour", "desktop/Downloads/Sequoia.download",
                         "desktop/backgrounds/zebra.jpg", "desktop/backgrounds/Solid Colors/Teal.png"}));
    const auto& pair = pictures[1];
    EXPECT_EQ(pair.darkImagePath, root / "theme/night.png");
    EXPECT_EQ(pictures[4].imagePath, package / "contents/images/3840x2160.png");
    EXPECT_EQ(pictures[4].darkImagePath, package / "contents/images_dark/3840x2160.png");
    EXPECT_EQ(pictures[4].thumbnailPath, package / "contents/screenshot.png");
    EXPECT_EQ(pictures[4].title(), "Harbour");
    EXPECT_EQ(pictures[6].thumbnailPath, root / ".thumbnails/zebra.jpg");
    EXPECT_EQ(pictures[7].kind, DesktopPicture::Kind::solidColor);
    EXPECT_EQ(pictures[5].kind, DesktopPicture::Kind::download);
    EXPECT_EQ(pictures[5].assetID, "Sequoia");
    EXPECT_EQ(pictures[5].title(), "Sequoia");

    const auto desktop = config();
    EXPECT_EQ(desktop.frameSource(pair, 1), (DesktopPictures::Source{root / "theme/night.png", std::nullopt}));
    EXPECT_EQ(desktop.frameSource(pair, 0), (DesktopPictures::Source{root / "theme/day.png", std::nullopt}));
    EXPECT_EQ(desktop.frameState(pair).frames.labels.at(1), "Dark");
}

TEST_F(DesktopScanTest, FramesOfDynamicPicturesAndOwnDownloads) {
    const auto root = folder / "share/backgrounds";
    testing::writeHEIF(root / "dynamic.heic",
                       {testing::flatImage(16, 16, Qt::red), testing::flatImage(16, 16, Qt::blue),
                        testing::flatImage(16, 16, Qt::green)},
                       0);
    testing::writeFlatImage(root / ".thumbnails/dynamic.png", 2, 2, Qt::red);
    const auto desktop = config();
    const auto pictures = desktop.scan();
    ASSERT_EQ(pictures.size(), 1u);
    const auto& dynamic = pictures[0];
    EXPECT_EQ(desktop.frameState(dynamic).frames.count, 3);
    EXPECT_EQ(desktop.frameSource(dynamic, 2), (DesktopPictures::Source{root / "dynamic.heic", 2}));
    EXPECT_EQ(desktop.frameSource(dynamic, 5), (DesktopPictures::Source{root / "dynamic.heic", std::nullopt}));
    EXPECT_EQ(desktop.thumbnailSource(dynamic, 0), (DesktopPictures::Source{root / ".thumbnails/dynamic.png", {}}))
        << "the primary frame shows the thumbnail";
    EXPECT_EQ(desktop.thumbnailSource(dynamic, 1), (DesktopPictures::Source{root / "dynamic.heic", 1}));

    // An own download reads its side file; a missing one makes a dynamic download ask for its frames again.
    DesktopPicture download{"desktop/Downloads/Sky.download", DesktopPicture::Kind::download, folder / "downloads/Sky.jpg",
                          std::nullopt, "Sky", true, std::nullopt};
    testing::writeFlatImage(folder / "downloads/Sky.jpg", 8, 8, Qt::gray);
    EXPECT_EQ(desktop.frameState(download), DesktopPictureFrameState::needsVariantsDownload());
    folder.write("downloads/Sky.frames.json", R"({"count":3,"primary":0,"labels":{}})");
    testing::writeFlatImage(folder / "downloads/Sky#1.jpg", 8, 8, Qt::gray);
    EXPECT_EQ(desktop.frameState(download).frames.count, 3);
    EXPECT_EQ(desktop.frameSource(download, 1), (DesktopPictures::Source{folder / "downloads/Sky#1.jpg", {}}));
    EXPECT_EQ(desktop.frameSource(download, 2), (DesktopPictures::Source{folder / "downloads/Sky.jpg", {}}))
        << "a frame whose file is missing";
    DesktopPictures noDownloads = desktop;
    noDownloads.downloadsDirectory.reset();
    EXPECT_FALSE(noDownloads.isOwnDownload(folder / "downloads/Sky.jpg"));
}

}  // namespace
}  // namespace tavrin
