#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>


#include "AssetFixtures.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Assets/DeviceFrames.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using Alpha = DeviceFrames::Alpha;

Alpha alphaOf(const QImage& image) { return *Alpha::from(image); }

TEST(DeviceFramesAlpha, OpeningScans) {
    // 100×60 picture, body inset by 5, opening (20, 12, 60, 36).
    const auto picture = testing::devicePicture({100, 60}, {5, 5, 90, 50}, {20, 12, 60, 36});
    const auto alpha = alphaOf(picture);
    EXPECT_EQ(alpha.seed(), QPoint(50, 30));
    EXPECT_EQ(alpha.holeByScan(), QRect(20, 12, 60, 36));
    const auto fill = alpha.fillOpening();
    ASSERT_TRUE(fill);
    EXPECT_EQ(std::count(fill->begin(), fill->end(), 255), 60 * 36) << "the outside is not reached";

    struct Case {
        const char* what;
        QSize size;
        QRect body;
        QRect opening;
        bool hasSeed;
        bool hasHole;
    } cases[] = {
        {"smaller than three pixels", {2, 40}, {0, 0, 2, 40}, {0, 10, 1, 20}, false, false},
        {"opening off the centre lines", {100, 100}, {0, 0, 100, 100}, {5, 5, 20, 20}, false, false},
        {"opening one fifth wide", {100, 100}, {0, 0, 100, 100}, {40, 20, 21, 60}, true, false},
        {"opening one fifth high", {100, 100}, {0, 0, 100, 100}, {20, 40, 60, 21}, true, false},
        {"opening touching the border is still measured", {100, 100}, {0, 0, 100, 100}, {0, 10, 100, 80}, true, true},
    };
    for (const auto& item : cases) {
        const auto scanned = alphaOf(testing::devicePicture(item.size, item.body, item.opening));
        EXPECT_EQ(scanned.seed().has_value(), item.hasSeed) << item.what;
        EXPECT_EQ(scanned.holeByScan().has_value(), item.hasHole) << item.what;
    }
}

TEST(DeviceFramesAlpha, BodyAndCornerRadius) {
    // Square corners: the body is the picture inset by the largest margin, radius 0.
    const auto square = DeviceFrames::measure(testing::devicePicture({200, 160}, {6, 4, 188, 152}, {30, 30, 140, 100}),
                                              "Square");
    ASSERT_TRUE(square);
    EXPECT_EQ(square->body, Rect(6, 6, 188, 148));
    EXPECT_EQ(square->bodyRadius, 0);
    EXPECT_EQ(square->hole, Rect(30, 30, 140, 100));
    EXPECT_EQ(square->screenMask.pixelColor(29, 29).red(), 255) << "grown by two pixels";
    EXPECT_EQ(square->screenMask.pixelColor(27, 27).red(), 0);
    EXPECT_EQ(square->bodyMask.pixelColor(100, 80).red(), 255);
    EXPECT_EQ(square->bodyMask.pixelColor(1, 1).red(), 0);

    const auto rounded = DeviceFrames::measure(
        testing::devicePicture({400, 300}, {0, 0, 400, 300}, {60, 60, 280, 180}, 40), "Rounded");
    ASSERT_TRUE(rounded);
    EXPECT_NEAR(rounded->bodyRadius, 40, 4);

    // A picture that is transparent everywhere is one big opening; its body is the whole picture.
    const auto clear = DeviceFrames::measure(testing::devicePicture({100, 100}, {0, 0, 0, 0}, {}), "Clear");
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->body, Rect(0, 0, 100, 100));
    EXPECT_EQ(clear->bodyRadius, 0);
}

// The generator records every frame's opening; the measurement must find it to the pixel.
TEST(DeviceFramesShipped, MeasuredOpeningsMatchTheGeneratedFrames) {
    const auto manifest = QJsonDocument::fromJson(QByteArray::fromStdString(
        testing::readFile(fs::path(TAVRIN_SOURCE_DIR) / "Tests/TavrinCore/Assets/device-openings.json")));
    auto& store = DeviceFrames::shared();
    ASSERT_TRUE(store.isAvailable());
    const auto keys = store.keys();
    ASSERT_EQ(keys.size(), static_cast<std::size_t>(manifest.object().size()));
    auto expected = [&](const std::string& key) {
        const auto box = manifest.object().value(QString::fromStdString(key)).toArray();
        return Rect(box[0].toDouble(), box[1].toDouble(), box[2].toDouble(), box[3].toDouble());
    };

    // Every picture's opening scan, and one key through the store's loading and full measurement.
    for (const auto& key : keys) {
        const QImage picture(QString::fromStdString((*store.directory() / (key + ".png")).string()));
        const auto opening = Alpha::from(picture)->holeByScan();
        ASSERT_TRUE(opening) << key;
        EXPECT_EQ(Rect(opening->x(), opening->y(), opening->width(), opening->height()), expected(key)) << key;
    }
    for (const auto& key : {std::string("Laptop Silver"), std::string("Phone Graphite")}) {
        const auto frame = store.frame(key);
        ASSERT_TRUE(frame) << key;
        EXPECT_EQ(frame->hole, expected(key)) << key;
        EXPECT_TRUE(frame->body.contains(frame->hole)) << key;
    }
    EXPECT_FALSE(store.frame("No Such Device"));
}

class DeviceFramesStoreTest : public ::testing::Test {
protected:
    void writeFrame(const std::string& key, QSize size, QRect opening) {
        testing::writeImage(folder / "Devices" / (key + ".png"),
                            testing::devicePicture(size, QRect(QPoint(0, 0), size), opening));
    }
    std::vector<fs::path> cacheFiles() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder / "cache")) {
            files.push_back(entry.path());
        }
        return files;
    }
    testing::TemporaryDirectory folder;
};

TEST_F(DeviceFramesStoreTest, BestKeyByOpeningAspect) {
    writeFrame("B", {120, 120}, {10, 10, 100, 100});  // aspect 1
    writeFrame("A", {120, 120}, {10, 10, 100, 100});
    writeFrame("Wide", {220, 120}, {10, 10, 200, 100});  // aspect 2
    DeviceFrames store(folder / "Devices", folder / "cache");
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"A", "B", "Wide"}));
    EXPECT_EQ(store.bestKey(1.05), "A") << "equal distances go to the alphabetically first key";
    EXPECT_EQ(store.bestKey(1.95), "Wide");
    EXPECT_FALSE(store.bestKey(1.5));
    EXPECT_EQ(cacheFiles().size(), 1u);

    // A newer picture changes the stamp: a fresh store measures again and leaves the old file.
    const auto later = fs::last_write_time(folder / "Devices/A.png") + std::chrono::seconds(30);
    fs::last_write_time(folder / "Devices/Wide.png", later);
    DeviceFrames again(folder / "Devices", folder / "cache");
    EXPECT_EQ(again.bestKey(1.95), "Wide");
    EXPECT_EQ(cacheFiles().size(), 2u);
}

TEST_F(DeviceFramesStoreTest, EmptyFolder) {
    fs::create_directories(folder / "Devices");
    DeviceFrames store(folder / "Devices", folder / "cache");
    EXPECT_FALSE(store.isAvailable());
    EXPECT_TRUE(store.keys().empty());
    EXPECT_FALSE(store.bestKey(1));
    EXPECT_FALSE(fs::exists(folder / "cache"));
}

}  // namespace
}  // namespace tavrin
