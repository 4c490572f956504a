#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>

#include <thread>

#include "AssetFixtures.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Assets/CursorSets.h"
#include "TavrinCore/Assets/DropShadow.h"
#include "TavrinCore/Motion/CursorLookup.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

std::string svg(double width, double height, const std::string& body = "", const std::string& defs = "") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\"><defs>" + defs + "</defs>" +
           (body.empty() ? "<rect x=\"2\" y=\"2\" width=\"10\" height=\"10\" fill=\"black\"/>" : body) + "</svg>";
}

std::string png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

TEST(CursorSets, FileNames) {
    struct Case {
        const char* name;
        std::optional<std::string> type;
        long long number = 0;
        Point hotspot{};
    } cases[] = {
        {"pointer-1__14-6.svg", "pointer", 1, {0.14, 0.06}},
        {"resize-left-right-2__50-50.png", "resize-left-right", 2, {0.5, 0.5}},
        {"pointer-__14-6.svg", "pointer", 0, {0.14, 0.06}},
        {"pointer-x__14-6.svg", "pointer", 0, {0.14, 0.06}},
        {"pointer-2__12.5-7.svg", "pointer", 2, {0.125, 0.07}},
        {"pointer__14-6.svg", std::nullopt},
        {"pointer-1_14-6.svg", std::nullopt},
        {"pointer-1__14.svg", std::nullopt},
        {"pointer-1__14-6-3.svg", std::nullopt},
        {"pointer-1__14-6.SVG", std::nullopt},
        {"proof-1__0-0.png", std::nullopt},
        {"notes.txt", std::nullopt},
    };
    for (const auto& item : cases) {
        const auto parsed = CursorSets::parseFileName(item.name);
        ASSERT_EQ(parsed.has_value(), item.type.has_value()) << item.name;
        if (parsed) {
            EXPECT_EQ(parsed->type, *item.type) << item.name;
            EXPECT_EQ(parsed->number, item.number) << item.name;
            EXPECT_DOUBLE_EQ(parsed->hotspot01.x, item.hotspot.x) << item.name;
            EXPECT_DOUBLE_EQ(parsed->hotspot01.y, item.hotspot.y) << item.name;
        }
    }
}

TEST(CursorSets, ListsSetsInPreferredOrderWithNumericVariants) {
    testing::TemporaryDirectory folder;
    for (const char* set : {"zeta", "touch", "alpha", "macos"}) {
        folder.write(std::string(set) + "/pointer-10__0-0.svg", svg(16, 16));
        folder.write(std::string(set) + "/pointer-2__0-0.svg", svg(16, 16));
        folder.write(std::string(set) + "/pointer-1__0-0.svg", svg(16, 16));
    }
    folder.write("empty/readme.txt", "nothing usable");
    folder.write(".hidden/pointer-1__0-0.svg", svg(16, 16));
    CursorSets store(folder.path());
    std::vector<std::string> ids;
    for (const auto& set : store.sets()) {
        ids.push_back(set.id);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"macos", "touch", "alpha", "zeta"}));
    const auto pointers = store.set("alpha")->cursors.at("pointer");
    ASSERT_EQ(pointers.size(), 3u);
    EXPECT_EQ(pointers[0].id, "pointer-1");
    EXPECT_EQ(pointers[2].id, "pointer-10");
    EXPECT_EQ(store.set("nope")->id, "macos");
    EXPECT_FALSE(CursorSets(folder / "missing").set("macos"));
}

TEST(CursorSets, ArtworkIsRenderedSharpAndKeepsNaturalUnits) {
    const auto small = CursorSets::makeArtwork(svg(32, 48), {0.25, 0.5});
    ASSERT_TRUE(small);
    EXPECT_EQ(small->pixelSize, (Size{32, 48}));
    EXPECT_EQ(small->image.size(), QSize(512, 768));
    EXPECT_EQ(small->visibleRect, Rect(2, 2, 10, 10));
    EXPECT_EQ(small->visibleRect01, Rect(2.0 / 32, 2.0 / 48, 10.0 / 32, 10.0 / 48));
    EXPECT_EQ(small->hotspot01, (Point{0.25, 0.5}));

    const auto large = CursorSets::makeArtwork(png(testing::flatImage(600, 800, Qt::black)), {0, 0});
    ASSERT_TRUE(large);
    EXPECT_EQ(large->image.size(), QSize(600, 800));
    EXPECT_EQ(large->visibleRect, Rect(0, 0, 600, 800));

    const auto clear = CursorSets::makeArtwork(png(testing::flatImage(20, 20, Qt::transparent)), {0, 0});
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->visibleRect, Rect(0, 0, 20, 20));
    EXPECT_FALSE(CursorSets::makeArtwork("not a picture", {0, 0}));
}

TEST(CursorSets, RecordedArtworkFollowsTheFileOnDisk) {
    testing::TemporaryDirectory folder;
    testing::writeFlatImage(folder / "recording/cursors/custom-1.png", 16, 16, Qt::black);
    CursorSets store(std::nullopt);
    CursorInfo info;
    info.hotSpot = {4, 4};
    info.standardSize = {16, 16};
    EXPECT_EQ(CursorLookup::hotspot01(info), (Point{4.0 / 16, 4.0 / 16}));
    EXPECT_EQ(CursorLookup::hotspot01(CursorInfo{"custom-2", {3, 2}, {0, 0}, {}}), (Point{3, 2}))
        << "a size under one point counts as one";
    const auto first = store.recordedArtwork("custom-1", folder / "recording", CursorLookup::hotspot01(info));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->hotspot01, (Point{0.25, 0.25}));
    EXPECT_EQ(store.recordedArtwork("custom-1", folder / "recording")->hotspot01, (Point{0.25, 0.25}))
        << "served from the cache";
    // A new picture at the same path is picked up (size and time are part of the key).
    testing::writeFlatImage(folder / "recording/cursors/custom-1.png", 24, 12, Qt::black);
    fs::last_write_time(folder / "recording/cursors/custom-1.png",
                        fs::last_write_time(folder / "recording/cursors/custom-1.png") + std::chrono::seconds(5));
    const auto second = store.recordedArtwork("custom-1", folder / "recording");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->pixelSize, (Size{24, 12}));
    EXPECT_EQ(second->hotspot01, (Point{0, 0}));
    EXPECT_FALSE(store.recordedArtwork("custom-9", folder / "recording"));
}

TEST(CursorSets, RecordedArtworkStaysInTheCursorsFolder) {
    testing::TemporaryDirectory folder;
    testing::writeFlatImage(folder / "outside.png", 16, 16, Qt::black);
    testing::writeFlatImage(folder / "recording/cursors/custom-1.png", 16, 16, Qt::black);
    fs::create_symlink(folder / "outside.png", folder / "recording/cursors/link.png");
    CursorSets store(std::nullopt);
    for (const std::string id : {"../../outside", "/tmp/outside", "link", ""}) {
        EXPECT_FALSE(store.recordedArtwork(id, folder / "recording")) << id;
    }
    EXPECT_TRUE(store.recordedArtwork("custom-1", folder / "recording"));
}

constexpr const char* kFilter =
    "<filter id=\"f0\" x=\"-4\" y=\"-2\" width=\"28\" height=\"32\" filterUnits=\"userSpaceOnUse\">"
    "<feFlood flood-opacity=\"0\" result=\"bg\"/>"
    "<feColorMatrix in=\"SourceAlpha\" type=\"matrix\" values=\"0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 127 0\"/>"
    "<feOffset dx=\"0\" dy=\"2\"/>\n<feGaussianBlur stdDeviation=\"2\"/>"
    "<feComposite in2=\"hardAlpha\" operator=\"out\"/>"
    "<feColorMatrix type=\"matrix\" values=\"%VALUES%\"/>"
    "<feBlend mode=\"normal\" in2=\"bg\"/></filter>";

std::string filtered(const std::string& values, int references = 1) {
    std::string filter = kFilter;
    filter.replace(filter.find("%VALUES%"), 8, values);
    std::string body;
    for (int i = 0; i < references; ++i) {
        body += "<g filter=\"url(#f0)\"><rect x=\"4\" y=\"4\" width=\"12\" height=\"16\" fill=\"black\"/></g>";
    }
    return svg(20, 28, body, filter);
}

TEST(DropShadow, ReadsTheFilter) {
    const auto shadow = DropShadow::parse(filtered("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0.25 0"));
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->region, Rect(-4, -2, 28, 32));
    EXPECT_EQ(shadow->dx, 0);
    EXPECT_EQ(shadow->dy, 2);
    EXPECT_EQ(shadow->stdDeviation, 2);
    EXPECT_TRUE(shadow->knockout);
    EXPECT_EQ(shadow->color, (DropShadow::Color{0, 0, 0, 0.25}));
    EXPECT_EQ(shadow->unfilteredSVG.find("filter=\"url("), std::string::npos);
    EXPECT_NE(shadow->unfilteredSVG.find("<filter id=\"f0\""), std::string::npos) << "the definition stays";

    EXPECT_EQ(DropShadow::parse(filtered("0,0,0,0,0.5, 0,0,0,0,0,  0,0,0,0,0, 0,0,0,0.25,0"))->color,
              (DropShadow::Color{0.5, 0, 0, 0.25}));
    EXPECT_EQ(DropShadow::parse(filtered("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0.25"))->color, DropShadow::Color{});
    EXPECT_FALSE(DropShadow::parse(filtered("0", 2))) << "referenced twice";
    EXPECT_FALSE(DropShadow::parse(svg(10, 10)));
    EXPECT_FALSE(DropShadow::parse(png(testing::flatImage(4, 4, Qt::black))));
    const auto unbounded = DropShadow::parse(svg(
        10, 10, "<g filter=\"url(#s)\"/>",
        "<filter id=\"s\"><feColorMatrix in=\"SourceAlpha\"/><feGaussianBlur/></filter>"));
    ASSERT_TRUE(unbounded);
    EXPECT_TRUE(std::isinf(unbounded->region.width()));
    EXPECT_EQ(unbounded->stdDeviation, 0);
    EXPECT_EQ(unbounded->dx, 0);
}

TEST(DropShadow, DrawsBehindTheShapeAtAnyScale) {
    // A 40×40 picture with an opaque 10×10 square at (10, 10); a hard shadow offset by (1, 2) units.
    QImage square(40, 40, QImage::Format_RGBA8888_Premultiplied);
    square.fill(Qt::transparent);
    for (int y = 10; y < 20; ++y) {
        for (int x = 10; x < 20; ++x) {
            square.setPixelColor(x, y, Qt::white);
        }
    }
    DropShadow shadow;
    shadow.dx = 1;
    shadow.dy = 2;
    shadow.color = {0, 0, 0, 0.5};
    const auto atTwo = shadow.apply(square, 2);
    ASSERT_TRUE(atTwo);
    EXPECT_EQ(atTwo->pixelColor(15, 15), QColor(Qt::white)) << "the shape stays on top";
    EXPECT_EQ(atTwo->pixelColor(21, 22).alpha(), 128) << "shifted by (2, 4) pixels at scale 2";
    EXPECT_EQ(atTwo->pixelColor(21, 13).alpha(), 0);

    QImage faint = square;
    faint.fill(Qt::transparent);
    for (int y = 10; y < 20; ++y) {
        for (int x = 10; x < 20; ++x) {
            faint.setPixelColor(x, y, QColor(255, 255, 255, 100));
        }
    }
    shadow.dx = shadow.dy = 0;
    shadow.knockout = false;
    EXPECT_GT(shadow.apply(faint, 1)->pixelColor(15, 15).alpha(), 100) << "shows through a faint shape";
    shadow.knockout = true;
    EXPECT_EQ(shadow.apply(faint, 1)->pixelColor(15, 15).alpha(), 100) << "knocked out under the shape";
    shadow.region = Rect(0, 0, 12, 12);
    EXPECT_EQ(shadow.apply(square, 1)->pixelColor(15, 15).alpha(), 0) << "outside the filter region";
}

TEST(CursorSets, ShadowedSVGGetsItsShadowBack) {
    const auto artwork =
        CursorSets::makeArtwork(filtered("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0.5 0"), {0, 0});
    ASSERT_TRUE(artwork);
    EXPECT_EQ(artwork->visibleRect, Rect(4, 4, 12, 16)) << "the faint shadow lies outside the box";
    const double scale = artwork->image.width() / 20.0;
    const QColor below = artwork->image.pixelColor(static_cast<int>(10 * scale), static_cast<int>(21 * scale));
    EXPECT_GT(below.alpha(), 0) << "shadow below the shape";
}

TEST(CursorSets, MaskedImageArtwork) {
    const QByteArray cursor = QByteArray::fromStdString(png(testing::flatImage(8, 8, Qt::red))).toBase64();
    QImage maskImage(8, 8, QImage::Format_ARGB32);
    maskImage.fill(Qt::transparent);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            maskImage.setPixelColor(x, y, Qt::white);
        }
    }
    const QByteArray mask = QByteArray::fromStdString(png(maskImage)).toBase64();
    const std::string text = "<svg width=\"8\" height=\"8\"><filter id=\"filter-remove-color\"/>"
                             "<mask id=\"m\"><use href=\"#maskimage\"/></mask>"
                             "<image id=\"cursorimage\" href=\"data:image/png;base64," + cursor.toStdString() +
                             "\"/><image id=\"maskimage\" href=\"data:image/png;base64," + mask.toStdString() +
                             "\"/></svg>";
    const auto artwork = CursorSets::maskedImageArtwork(text, {0.5, 0.5});
    ASSERT_TRUE(artwork);
    EXPECT_EQ(artwork->pixelSize, (Size{8, 8}));
    EXPECT_EQ(artwork->image.pixelColor(2, 1), QColor(Qt::red));
    EXPECT_EQ(artwork->image.pixelColor(2, 6).alpha(), 0);
    EXPECT_EQ(artwork->visibleRect, Rect(0, 0, 8, 4));
    EXPECT_FALSE(CursorSets::maskedImageArtwork(svg(8, 8), {0, 0}));
}

// A small stand-in for the motion model's cursor type names.
std::string typeName(std::string_view id) {
    static const std::map<std::string, std::string, std::less<>> names = {
        {"arrow", "pointer"}, {"iBeam", "ibeamstroke"}, {"pointingHand", "pointinghand"}};
    if (id.starts_with("custom-")) {
        return std::string(id);
    }
    if (const auto found = names.find(id); found != names.end()) {
        return found->second;
    }
    return id == "pointer" || id == "closedhand" ? std::string(id) : "pointer";
}

class CursorLookupTest : public ::testing::Test {
protected:
    CursorLookupTest() {
        for (const char* set : {"macos", "macos-tahoe"}) {
            folder.write(std::string("Cursors/") + set + "/pointer-1__10-10.svg", svg(16, 16));
            folder.write(std::string("Cursors/") + set + "/pointer-2__20-20.svg", svg(18, 18));
            folder.write(std::string("Cursors/") + set + "/pointinghand-1__30-30.svg", svg(20, 20));
        }
        for (const char* id : {"iBeam", "custom-2"}) {
            testing::writeFlatImage(folder / "recording/cursors" / (std::string(id) + ".png"), 12, 12, Qt::black);
        }
    }
    CursorLookup lookup(std::string set, std::vector<std::string> ids,
                        std::optional<std::map<std::string, std::string>> variants = std::nullopt,
                        const char* cursors = "Cursors") {
        CursorSets store(folder / cursors);
        CursorInfo info;
        info.hotSpot = {3, 6};
        info.standardSize = {12, 12};
        return CursorLookup({std::move(set), std::move(variants), std::move(ids), folder / "recording",
                             {{"iBeam", info}}, typeName},
                            store);
    }
    testing::TemporaryDirectory folder;
};

TEST_F(CursorLookupTest, ResolvesRecordedCursors) {
    const auto tahoe = lookup("macos-tahoe", {"arrow", "custom-0", "pointingHand"});
    EXPECT_EQ(tahoe.byType().size(), 2u);
    EXPECT_EQ(tahoe.artForType("custom-0")->pixelSize, (Size{16, 16})) << "custom cursors fall back to the pointer";
    EXPECT_EQ(tahoe.artForType("pointinghand")->pixelSize, (Size{20, 20}));

    const auto system = lookup("macos", {"iBeam", "custom-2"});
    EXPECT_EQ(system.artForType("ibeamstroke")->hotspot01, (Point{0.25, 0.5})) << "the captured picture";
    EXPECT_EQ(system.artForType("custom-2")->pixelSize, (Size{12, 12}));
    fs::remove(folder / "recording/cursors/iBeam.png");
    EXPECT_EQ(lookup("macos", {"iBeam"}).byType().count("pointer"), 1u) << "without the picture, a pointer";

    EXPECT_EQ(lookup("macos-tahoe", {"arrow"}, std::map<std::string, std::string>{{"pointer", "pointer-2"}})
                  .artForType("pointer")
                  ->pixelSize,
              (Size{18, 18}));
    EXPECT_EQ(lookup("macos-tahoe", {"arrow"}, std::map<std::string, std::string>{{"pointer", "pointer-9"}})
                  .artForType("pointer")
                  ->pixelSize,
              (Size{16, 16}));
    EXPECT_EQ(lookup("unknown", {"arrow"}).artForType("pointer")->pixelSize, (Size{16, 16}));
    EXPECT_EQ(lookup("macos-tahoe", {"closedhand"}).artForType("closedhand")->pixelSize, (Size{16, 16}));
    EXPECT_TRUE(lookup("macos-tahoe", {}).isEmpty());
    EXPECT_FALSE(lookup("macos-tahoe", {}).artForType("pointer"));
}

TEST_F(CursorLookupTest, WithoutSetsUsesTheCapturedPictures) {
    testing::writeFlatImage(folder / "recording/cursors/arrow.png", 10, 10, Qt::black);
    testing::writeFlatImage(folder / "recording/cursors/custom-1.png", 10, 10, Qt::black);
    const auto captured = lookup("macos", {"arrow", "custom-1"}, std::nullopt, "NoCursors");
    EXPECT_EQ(captured.byType().size(), 2u);
    EXPECT_TRUE(captured.byType().contains("pointer"));
    EXPECT_TRUE(captured.byType().contains("custom-1"));
}

TEST(CursorSetsShipped, EverySetIsCompleteAndRenders) {
    auto& store = CursorSets::shared();
    const auto sets = store.sets();
    ASSERT_GE(sets.size(), 2u);
    EXPECT_EQ(sets.front().id, "macos-tahoe");
    const auto pointer = sets.front().cursors.at("pointer").front();
    EXPECT_EQ(pointer.file.filename(), "pointer-1__14-6.svg");
    for (const auto& set : sets) {
        EXPECT_GE(set.cursors.size(), 42u) << set.id;
    }
    const auto art = store.artwork(pointer);
    ASSERT_TRUE(art);
    EXPECT_NEAR(art->pixelSize.width / art->pixelSize.height, 31.0 / 48, 0.001);
    EXPECT_GT(art->visibleRect.height(), 25);
}

}  // namespace
}  // namespace tavrin
