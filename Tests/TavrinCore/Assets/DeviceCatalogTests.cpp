#include <gtest/gtest.h>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Assets/DeviceCatalog.h"
#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {
namespace {

DeviceCatalog::Device device(std::string name, double width, double height,
                             std::optional<std::vector<std::string>> colors = std::nullopt) {
    return {std::move(name), std::move(colors), width, height};
}

TEST(DeviceCatalog, FrameKeys) {
    EXPECT_EQ(device("Phone", 1, 2).key(), "Phone");
    EXPECT_EQ(device("Phone", 1, 2).key("Red"), "Phone");
    EXPECT_EQ(device("Phone", 1, 2, std::vector<std::string>{}).key(), "Phone");
    EXPECT_EQ(device("Phone", 1, 2, std::vector<std::string>{"Black", "Gold"}).key(), "Phone Black");
    EXPECT_EQ(device("Phone", 1, 2, std::vector<std::string>{"Black", "Gold"}).key("Gold"), "Phone Gold");
    EXPECT_EQ(device("Phone", 1, 2, std::vector<std::string>{"Black"}).key("Pink"), "Phone Pink");
}

TEST(DeviceCatalog, AspectDistanceAndAutomaticKey) {
    struct Case {
        const char* what;
        std::vector<DeviceCatalog::Device> devices;
        Size size;
        std::optional<std::string> key;
    } cases[] = {
        {"exact match", {device("Wide", 16, 9), device("Tall", 9, 16)}, {900, 1600}, "Tall"},
        {"no orientation swap", {device("Tall", 9, 16)}, {1600, 900}, std::nullopt},
        {"0.1004 rounds to 0.1 and matches", {device("A", 1, 1)}, {1.1004, 1}, "A"},
        {"0.1006 rounds to 0.101 and misses", {device("A", 1, 1)}, {1.1006, 1}, std::nullopt},
        {"rounded tie goes to the first", {device("First", 1.0002, 1), device("Second", 0.9999, 1)}, {1, 1}, "First"},
        {"height of one or less uses the width", {device("Two", 2, 1)}, {2, 0.5}, "Two"},
        {"screen height below one divides by one", {device("Flat", 3, 0.5)}, {3, 1}, "Flat"},
        {"first colour", {device("Phone", 1, 2, std::vector<std::string>{"Blue", "Red"})}, {10, 20}, "Phone Blue"},
        {"empty catalogue", {}, {1, 1}, std::nullopt},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(DeviceCatalog{item.devices}.automaticKey(item.size), item.key) << item.what;
    }
    EXPECT_DOUBLE_EQ(device("A", 16, 9).aspectDistance({1920, 1080}), 0);

    const DeviceCatalog catalog{{device("A", 4, 3), device("B", 16, 9), device("C", 1.4, 1)}};
    const auto within = catalog.devicesMatching({1400, 1000}, 0.1);
    ASSERT_EQ(within.size(), 2u);
    EXPECT_EQ(within[0].name, "A");
    EXPECT_EQ(within[1].name, "C");
    EXPECT_EQ(catalog.devicesMatching({1400, 1000}, DeviceCatalog::perfectTolerance).size(), 1u);
}

TEST(DeviceCatalog, DecodesTheFileWhole) {
    const auto catalog = DeviceCatalog::parse(
        R"([{"name":"A","colors":["x"],"screenWidth":1,"screenHeight":2,"extra":true},
            {"name":"B","colors":null,"screenWidth":3,"screenHeight":4}])");
    ASSERT_EQ(catalog.devices.size(), 2u);
    EXPECT_EQ(catalog.devices[0].colors, std::vector<std::string>{"x"});
    EXPECT_FALSE(catalog.devices[1].colors);
    EXPECT_EQ(JSONTree::data(JSONTree::encode(catalog.devices[1]), false),
              R"({"name":"B","screenHeight":4,"screenWidth":3})");
    EXPECT_THROW(DeviceCatalog::parse(R"([{"name":"A","screenWidth":1}])"), DecodingError);
    EXPECT_THROW(DeviceCatalog::parse(R"({"name":"A"})"), DecodingError);
    EXPECT_THROW(DeviceCatalog::parse("[{"), JSONParseError);
    EXPECT_TRUE(DeviceCatalog::parse("[]").devices.empty());
    testing::TemporaryDirectory folder;
    EXPECT_THROW(DeviceCatalog::load(folder / "devices.json"), TavrinError);
}

TEST(DeviceCatalog, ShippedCatalogueIsAvailable) {
    const auto& catalog = DeviceCatalog::available();
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->automaticKey({1179, 2556}), "Phone Graphite");
    EXPECT_EQ(catalog->automaticKey({2360, 1640}), "Tablet Landscape Graphite");
    EXPECT_EQ(DeviceCatalog::bundled(), catalog);
}

}  // namespace
}  // namespace tavrin
