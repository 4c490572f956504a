#include <gtest/gtest.h>

#include <QImage>

#include "ShareServiceTest.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Sharing/ContentHash.h"

namespace tavrin {
namespace {

std::string sha256(const std::string& bytes) { return testing::sha256Hex(bytes); }

std::string littleEndian(std::int64_t value) {
    std::string bytes;
    for (int i = 0; i < 8; ++i) {
        bytes += static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xff);
    }
    return bytes;
}

const JSONTree project = JSONTree::parse(
    R"({"updatedAt":"2025-03-04T05:06:07.000Z","title":"Demo","scenes":[{"updatedAt":"keep","path":"a/b"}],"version":3})");

TEST(ContentHash, DigestsPlainBytes) {
    EXPECT_EQ(ContentHash::of(std::string_view("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(ContentHash::of(std::string_view("")), sha256(""));
}

TEST(ContentHash, OfAVideoLinkIsTheDigestOfItsRecipe) {
    const std::string json = R"({"scenes":[{"path":"a\/b","updatedAt":"keep"}],"title":"Demo","version":3})";
    const std::string zero(1, '\0');
    const std::string expected = sha256("tavrin-video-link-v2" + json + zero + "/home/ana/Demo.tavrin" + zero +
                                        "0.0-1500.0" + zero + "Launch" + zero + "detection:v4");
    EXPECT_EQ(ContentHash::ofVideoLink(project, "/home/ana/Demo.tavrin", ClosedRange{0, 1500}, "Launch", "v4"),
              expected);
    EXPECT_EQ(ContentHash::ofVideoLink(project, "/p", std::nullopt, "T", std::nullopt),
              sha256("tavrin-video-link-v2" + json + zero + "/p" + zero + "all" + zero + "T"));
    EXPECT_EQ(ContentHash::ofVideoLink(project, "/p", ClosedRange{0.25, 1e16}, "T", std::nullopt),
              sha256("tavrin-video-link-v2" + json + zero + "/p" + zero + "0.25-1e+16" + zero + "T"));
}

TEST(ContentHash, OfAVideoLinkIgnoresOnlyTheTopLevelSaveDate) {
    JSONTree later = project;
    later["updatedAt"] = "2030-01-01T00:00:00.000Z";
    const auto hash = [](const JSONTree& json, std::optional<ClosedRange> range, std::string title,
                         std::optional<std::string> detection, std::string path = "/p") {
        return ContentHash::ofVideoLink(json, path, range, title, detection);
    };
    const std::string reference = hash(project, std::nullopt, "T", std::nullopt);
    EXPECT_EQ(hash(later, std::nullopt, "T", std::nullopt), reference);
    JSONTree nested = project;
    (*nested.find("scenes")->arrayIf())[0]["updatedAt"] = "changed";
    EXPECT_NE(hash(nested, std::nullopt, "T", std::nullopt), reference);
    EXPECT_NE(hash(project, std::nullopt, "U", std::nullopt), reference);
    EXPECT_NE(hash(project, std::nullopt, "T", std::nullopt, "/q"), reference);
    EXPECT_NE(hash(project, ClosedRange{0, 1500}, "T", std::nullopt), reference) << "a range is not the whole";
    EXPECT_NE(hash(project, std::nullopt, "T", ""), reference) << "an empty detection is not none";
    JSONTree broken = project;
    broken["value"] = std::nan("");
    EXPECT_THROW(hash(broken, std::nullopt, "T", std::nullopt), std::exception);
}

TEST(ContentHash, OfPixelsHashesSizeAndCanonicalPixels) {
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 0, 255, 255));
    const std::string pixels = std::string("\xff\x00\x00\xff\x00\x00\xff\xff", 8);
    EXPECT_EQ(ContentHash::canonicalPixels(image), pixels);
    EXPECT_EQ(ContentHash::of(image), sha256("tavrin-share-v2" + littleEndian(2) + littleEndian(1) + pixels));

    // Same bytes, other shape.
    QImage tall(1, 2, QImage::Format_ARGB32);
    tall.setPixel(0, 0, qRgba(255, 0, 0, 255));
    tall.setPixel(0, 1, qRgba(0, 0, 255, 255));
    EXPECT_EQ(ContentHash::canonicalPixels(tall), pixels);
    EXPECT_NE(ContentHash::of(tall), ContentHash::of(image));

    // Colours stored under fully transparent pixels don't count; half-transparent ones are premultiplied.
    QImage a(2, 1, QImage::Format_ARGB32);
    a.setPixel(0, 0, qRgba(10, 20, 30, 0));
    a.setPixel(1, 0, qRgba(200, 100, 50, 128));
    QImage b = a;
    b.setPixel(0, 0, qRgba(99, 99, 99, 0));
    EXPECT_EQ(ContentHash::of(a), ContentHash::of(b));
    const std::string canonical = ContentHash::canonicalPixels(a);
    EXPECT_EQ(canonical.substr(0, 4), std::string(4, '\0'));
    EXPECT_EQ(static_cast<unsigned char>(canonical[7]), 128);
    EXPECT_NEAR(static_cast<unsigned char>(canonical[4]), 100, 1);

    QImage copy = image.copy();
    copy.setDevicePixelRatio(2);
    EXPECT_EQ(ContentHash::of(copy), ContentHash::of(image)) << "pixel for pixel, whatever the density";
}

}  // namespace
}  // namespace tavrin
