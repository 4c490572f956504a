#include <gtest/gtest.h>

#include <random>

#include "AssetFixtures.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Assets/DesktopPictureFrames.h"
#include "TavrinCore/Assets/ImageSource.h"
#include "TavrinCore/Assets/PropertyList.h"
#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {
namespace {

TEST(WallpaperFrameName, SplitsAtTheLastHash) {
    using Parts = WallpaperFrameName::Parts;
    struct Case {
        const char* name;
        Parts parts;
    } cases[] = {
        {"Hills#3", {"Hills", 3}},
        {"Hills", {"Hills", std::nullopt}},
        {"Night#Day#12", {"Night#Day", 12}},
        {"Hills#", {"Hills#", std::nullopt}},
        {"Hills#x", {"Hills#x", std::nullopt}},
        {"Hills#+3", {"Hills#+3", std::nullopt}},
        {"Hills#-2", {"Hills#-2", std::nullopt}},
        {"Hills#3a", {"Hills#3a", std::nullopt}},
        {"#4", {"", 4}},
        {"Hills#99999999999999999999", {"Hills#99999999999999999999", std::nullopt}},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(WallpaperFrameName::split(item.name), item.parts) << item.name;
    }
    EXPECT_EQ(WallpaperFrameName::compose("Hills", 0, 0), "Hills");
    EXPECT_EQ(WallpaperFrameName::compose("Hills", 5, 0), "Hills#5");
    EXPECT_EQ(WallpaperFrameName::split(WallpaperFrameName::compose("Hills", 5, 0)), (Parts{"Hills", 5}));
}

TEST(DesktopPictureFrames, IndexAndJSON) {
    const DesktopPictureFrames frames{16, 3, {}};
    EXPECT_EQ(frames.index(std::nullopt), 3);
    EXPECT_EQ(frames.index(16), 3);
    EXPECT_EQ(frames.index(-1), 3);
    EXPECT_EQ(frames.index(15), 15);
    EXPECT_EQ((DesktopPictureFrames{0, 1, {}}).index(0), 1);

    const auto decoded = JSONTree::decode<DesktopPictureFrames>(JSONTree::parse(R"({"count":16,"primary":0,"labels":{}})"));
    EXPECT_EQ(decoded, (DesktopPictureFrames{16, 0, {}}));
    const DesktopPictureFrames labelled{2, 0, {{0, "Light"}, {1, "Dark"}}};
    EXPECT_EQ(JSONTree::data(JSONTree::encode(labelled), false),
              R"({"count":2,"labels":{"0":"Light","1":"Dark"},"primary":0})");
    EXPECT_EQ(JSONTree::decode<DesktopPictureFrames>(JSONTree::encode(labelled)), labelled);
    EXPECT_THROW(JSONTree::decode<DesktopPictureFrames>(JSONTree::parse(R"({"count":16,"primary":0})")), DecodingError);
    EXPECT_THROW(JSONTree::decode<DesktopPictureFrames>(JSONTree::parse(R"({"count":2,"primary":0,"labels":{"x":"Dark"}})")),
                 DecodingError);
    EXPECT_NE(DesktopPictureFrameState::withFrames({2, 0, {}}), DesktopPictureFrameState::withFrames({3, 0, {}}));
    EXPECT_EQ(DesktopPictureFrameState::single(), DesktopPictureFrameState::single());
}

TEST(DesktopPictureFrames, LabelsFromXMP) {
    using Labels = std::map<std::int64_t, std::string>;
    struct Case {
        const char* what;
        std::string xmp;
        Labels labels;
    } cases[] = {
        {"apr", testing::xmpWithTag("apr", testing::binaryPlist({{"l", 0}, {"d", 1}})), {{0, "Light"}, {1, "Dark"}}},
        {"same frame", testing::xmpWithTag("apr", testing::binaryPlist({{"l", 0}, {"d", 0}})), {}},
        {"light only", testing::xmpWithTag("apr", testing::binaryPlist({{"l", 0}})), {}},
        {"solar under ap", testing::xmpWithTag("solar", testing::binaryPlist({{"l", 1}, {"d", 0}}, true)),
         {{1, "Light"}, {0, "Dark"}}},
        {"solar without ap", testing::xmpWithTag("solar", testing::binaryPlist({{"l", 1}, {"d", 0}})), {}},
        {"other tag", testing::xmpWithTag("other", testing::binaryPlist({{"l", 1}, {"d", 0}})), {}},
        {"not base64", testing::xmpWithTag("apr", "").replace(0, 0, "") + "", {}},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(DesktopPictureFrames::labelsFromXMP(item.xmp), item.labels) << item.what;
    }
}

TEST(DesktopPictureFrames, ReadsHEIFFramesAndPlainPictures) {
    testing::TemporaryDirectory folder;
    const auto red = testing::flatImage(64, 32, Qt::red);
    const auto blue = testing::flatImage(64, 32, Qt::blue);
    testing::writeHEIF(folder / "dynamic.heic", {red, blue, red}, 1,
                       testing::xmpWithTag("apr", testing::binaryPlist({{"l", 1}, {"d", 2}})));
    const auto source = ImageSource::open(folder / "dynamic.heic");
    ASSERT_TRUE(source);
    EXPECT_EQ(DesktopPictureFrames::read(*source), (DesktopPictureFrames{3, 1, {{1, "Light"}, {2, "Dark"}}}));
    const auto second = source->decode(1);
    ASSERT_TRUE(second);
    EXPECT_GT(second->pixelColor(10, 10).blue(), 200);

    testing::writeFlatImage(folder / "plain.jpg", 16, 16, Qt::green);
    EXPECT_EQ(DesktopPictureFrames::read(*ImageSource::open(folder / "plain.jpg")), (DesktopPictureFrames{1, 0, {}}));
}

TEST(PropertyList, ReadsBothForms) {
    const auto binary = PropertyList::parse(testing::binaryPlist({{"l", 3}, {"d", -1}}));
    ASSERT_TRUE(binary);
    EXPECT_EQ(*binary->find("l")->integerIf(), 3);
    EXPECT_EQ(*binary->find("d")->integerIf(), -1);

    const auto xml = PropertyList::parse(R"(<?xml version="1.0"?><plist version="1.0"><dict>
        <key>Assets</key><array><dict><key>Name</key><string>a &amp; b</string><key>Size</key><integer>12</integer>
        <key>Flag</key><true/><key>Digest</key><data>AAEC
        Aw==</data><key>Ratio</key><real>0.5</real></dict></array></dict></plist>)");
    ASSERT_TRUE(xml);
    const auto& asset = xml->find("Assets")->arrayIf()->front();
    EXPECT_EQ(*asset.find("Name")->stringIf(), "a & b");
    EXPECT_EQ(*asset.find("Size")->integerIf(), 12);
    EXPECT_TRUE(*asset.find("Flag")->boolIf());
    EXPECT_EQ(asset.find("Digest")->dataIf()->bytes, std::string("\x00\x01\x02\x03", 4));
    EXPECT_EQ(*asset.find("Ratio")->realIf(), 0.5);
    EXPECT_FALSE(PropertyList::parse("<plist><dict><string>no key</string></dict></plist>"));
    EXPECT_FALSE(PropertyList::parse("bplist00"));
}

// Writers keep one copy of equal values, so a list may hold more references than there are objects.
TEST(PropertyList, ReadsListsThatNameOneObjectManyTimes) {
    std::string list = "bplist00";
    const std::size_t arrayAt = list.size();
    list += "\xA4\x01\x01\x02\x01";  // an array of four: object 1, object 1, object 2, object 1
    const std::size_t textAt = list.size();
    list += "\x52up";
    const std::size_t dictionaryAt = list.size();
    list += "\xD2\x01\x01\x01\x01";  // two entries whose keys and values are all object 1
    const std::size_t table = list.size();
    for (const std::size_t offset : {arrayAt, textAt, dictionaryAt}) {
        list.push_back(static_cast<char>(offset));
    }
    list.append(6, '\0');
    list += "\x01\x01";
    list += std::string("\0\0\0\0\0\0\0\x03", 8) + std::string(8, '\0') + std::string("\0\0\0\0\0\0\0", 7) +
            static_cast<char>(table);
    const auto read = PropertyList::parse(list);
    ASSERT_TRUE(read);
    const auto& elements = *read->arrayIf();
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(*elements[0].stringIf(), "up");
    EXPECT_EQ(*elements[1].stringIf(), "up");
    EXPECT_EQ(*elements[3].stringIf(), "up");
    const auto& entries = *elements[2].dictionaryIf();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].first, "up");
    EXPECT_EQ(*entries[1].second.stringIf(), "up");
}

TEST(PropertyList, RefusesHostileBinaryInput) {
    // A dictionary that holds itself: the depth bound stops it.
    std::string loop = "bplist00";
    loop += "\xD1\x00\x00";  // one entry whose key and value are object 0 itself
    const std::size_t table = loop.size();
    loop.push_back(8);
    loop.append(6, '\0');
    loop += "\x01\x01";
    loop += std::string("\0\0\0\0\0\0\0\x01", 8) + std::string(8, '\0') + std::string("\0\0\0\0\0\0\0", 7) +
            static_cast<char>(table);
    EXPECT_FALSE(PropertyList::parse(loop));

    // Random damage to a valid list never reads outside it (the sanitizers watch) and never hangs.
    const std::string valid = testing::binaryPlist({{"l", 1}, {"d", 2}, {"light", 3}}, true);
    std::mt19937 random(20240611);
    for (int round = 0; round < 20000; ++round) {
        std::string damaged = valid;
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < edits; ++i) {
            damaged[random() % damaged.size()] = static_cast<char>(random() & 0xFF);
        }
        if (random() % 8 == 0) {
            damaged.resize(random() % damaged.size());
        }
        (void)PropertyList::parse(damaged);
    }
    for (int round = 0; round < 2000; ++round) {
        std::string xml = R"(<plist><dict><key>a</key><array><integer>1</integer><data>AA==</data></array></dict></plist>)";
        xml[random() % xml.size()] = static_cast<char>(random() & 0xFF);
        (void)PropertyList::parse(xml);
    }
}

}  // namespace
}  // namespace tavrin
