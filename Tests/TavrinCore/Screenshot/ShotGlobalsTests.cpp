#include <gtest/gtest.h>

#include "ShotTestSupport.h"
#include "TavrinCore/Foundation/JSONErrors.h"
#include "TavrinCore/Screenshot/ShotGlobals.h"
#include "TavrinCore/Screenshot/ShotPath.h"
#include "TavrinCore/Screenshot/ShotRandom.h"

namespace tavrin {
namespace {

ShotGlobals readGlobals(const char* json) {
    return JSONTree::decode<ShotGlobals>(JSONTree::parse(json));
}
std::string written(const JSONTree& tree) {
    return JSONTree::data(tree, false);
}

TEST(ShotGlobals, EmptyAndWindowShotFlag) {
    EXPECT_EQ(readGlobals("{}"), ShotGlobals());
    EXPECT_EQ(written(ShotGlobals().encode()), "{}");
    EXPECT_EQ(written(readGlobals(R"({"isWindowShot": false})").encode()), "{}");
    EXPECT_EQ(written(readGlobals(R"({"isWindowShot": 1})").encode()), "{}");
    EXPECT_TRUE(readGlobals(R"({"isWindowShot": true})").isWindowShot);
    EXPECT_EQ(written(readGlobals(R"({"isWindowShot": true})").encode()), R"({"isWindowShot":true})");
    EXPECT_THROW(readGlobals("[]"), DecodingError);
}

TEST(ShotGlobals, MalformedPropertiesAreDroppedOneByOne) {
    const auto globals =
        readGlobals(R"({"padding": "12", "inset": null, "cropRect": {"x": 0, "y": 0, "width": 1, "height": 1},)"
                    R"("expansionBase": [[0, 0], [800, 600]], "background": {"id": "#ffffff"}, "shadowIntensity": 30,)"
                    R"("alignment": 9, "balanceInsets": {"top": 1, "left": 2, "bottom": 3}, "pixelateStyle": 3,)"
                    R"("cropColor": [1, 1], "device": 5, "ratio": [16, 9]})");
    EXPECT_FALSE(globals.padding);
    EXPECT_FALSE(globals.inset);
    EXPECT_FALSE(globals.cropRect);
    EXPECT_EQ(globals.expansionBase, Rect(0, 0, 800, 600));
    EXPECT_FALSE(globals.background);
    EXPECT_EQ(globals.shadowIntensity, 30);
    EXPECT_FALSE(globals.alignment);
    EXPECT_FALSE(globals.balanceInsets);
    EXPECT_EQ(globals.pixelateStyle, PixelateStyle::blackOut);
    EXPECT_FALSE(globals.cropColor);
    EXPECT_FALSE(globals.device);
    EXPECT_EQ(globals.ratio, (Size{16, 9}));
}

TEST(ShotGlobals, RoundTripAndEqualityTellUnsetFromZero) {
    ShotGlobals globals;
    globals.cropRect = Rect(1, 2, 300, 200);
    globals.background = ShotBackground{"#ff0000", ShotBackground::Kind::color, ShotColor{1, 0, 0, 1}, {}, {}, {}};
    globals.balanceInsets = ShotInsets{1, 2, 3, 4};
    globals.alignment = ShotAlignment::bottomRight;
    globals.shadowIsDirectional = false;
    globals.device = ShotDevice(true, std::nullopt);
    globals.documentSize = Size{640, 480};
    EXPECT_EQ(JSONTree::decode<ShotGlobals>(globals.encode()), globals);

    ShotGlobals zero;
    zero.padding = 0;
    EXPECT_NE(zero, ShotGlobals());
    EXPECT_NE(zero.hashValue(), ShotGlobals().hashValue());
}

TEST(ShotDevice, ReadingRepairsValues) {
    const auto read = [](const char* json) { return JSONTree::decode<ShotDevice>(JSONTree::parse(json)); };
    const ShotDevice plain = read("{}");
    EXPECT_EQ(plain, ShotDevice());
    EXPECT_TRUE(plain.frameEnabled);
    EXPECT_EQ(written(plain.encode()), R"({"flipped":false,"focus":[0.5,0.5],"frameEnabled":true,"zoom":1})");
    EXPECT_TRUE(read(R"({"frameEnabled": 0})").frameEnabled);
    EXPECT_FALSE(read(R"({"frameEnabled": false})").frameEnabled);
    EXPECT_EQ(read(R"({"zoom": 10})").zoom, 4);
    EXPECT_EQ(read(R"({"zoom": 0.5})").zoom, 0.75);
    EXPECT_EQ(read(R"({"zoom": "2"})").zoom, 1);
    EXPECT_EQ(read(R"({"focus": [1.5, -0.2]})").focus, (Point{1, 0}));
    EXPECT_EQ(read(R"({"focus": [0.3]})").focus, (Point{0.5, 0.5}));
    EXPECT_EQ(read(R"({"frameKey": "iPad Pro 11 Silver"})").frameKey, "iPad Pro 11 Silver");
    ShotDevice close;
    close.zoom = 10;
    EXPECT_EQ(written(close.encode()), R"({"flipped":false,"focus":[0.5,0.5],"frameEnabled":true,"zoom":10})");
    EXPECT_EQ(JSONTree::decode<ShotDevice>(close.encode()).zoom, 4);
}

TEST(ShotInsets, NeedsAllFourSides) {
    EXPECT_THROW(JSONTree::decode<ShotInsets>(JSONTree::parse(R"({"top": 1, "left": 2, "bottom": 3})")), DecodingError);
    const ShotInsets insets{1, 2, 3, 4};
    EXPECT_EQ(insets.horizontal(), 6);
    EXPECT_EQ(insets.vertical(), 4);
    EXPECT_EQ(JSONTree::decode<ShotInsets>(insets.encode()), insets);
}

TEST(ShotBackground, CodingRules) {
    const auto read = [](const char* json) { return JSONTree::decode<ShotBackground>(JSONTree::parse(json)); };
    const auto colour = read(R"({"id": "#ff0000", "type": "color", "color": [1, 0, 0, 1]})");
    EXPECT_EQ(colour.type, ShotBackground::Kind::color);
    EXPECT_FALSE(colour.tooltip || colour.fileReference || colour.mesh);
    EXPECT_EQ(written(colour.encode()),
              R"({"color":[1,0,0,1],"fileReference":null,"id":"#ff0000","tooltip":null,"type":"color"})");
    EXPECT_EQ(read(R"({"id": "x", "type": "gradient"})").type, ShotBackground::Kind::color);
    EXPECT_EQ(read(R"({"id": "x", "type": "image"})").type, ShotBackground::Kind::image);
    EXPECT_EQ(read(R"({"id": "mesh", "type": "color", "mesh": {"intensity": 2}})").mesh->intensity, 2);
    for (const char* bad :
         {R"({"id": "x", "type": 1})", R"({"type": "color"})", R"({"id": "x", "type": "color", "mesh": {}})",
          R"({"id": "x", "type": "color", "color": "red"})"}) {
        EXPECT_THROW(read(bad), DecodingError) << bad;
    }
    EXPECT_EQ(ShotBackground::kindFromText("gradient"), std::nullopt);
}

TEST(ShotPath, CodingAndDrawing) {
    const auto read = [](const char* json) { return JSONTree::decode<ShotPath>(JSONTree::parse(json)); };
    const auto path = read(R"([["m", 0, 0], ["l", 10, 0], ["z"]])");
    ASSERT_EQ(path.elements.size(), 3u);
    EXPECT_EQ(written(path.encode()), R"([["m",0,0],["l",10,0],["z"]])");
    EXPECT_EQ(written(read(R"([["q", 35, 45, 50, 60], ["c", 1, 2, 3, 4, 5, 6]])").encode()),
              R"([["q",35,45,50,60],["c",1,2,3,4,5,6]])");
    try {
        read(R"([["x", 1, 2]])");
        FAIL() << "an unknown operation must fail";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.reason(), "Unknown path op x");
    }
    EXPECT_THROW(read(R"([["m", 1]])"), DecodingError);
    EXPECT_THROW(read(R"([["M", 1, 2]])"), DecodingError);
    EXPECT_EQ(read(R"([["m", 1, 2, 3]])").elements[0], ShotPathElement::move({1, 2}));

    const QPainterPath lines = ShotPath({ShotPathElement::line({5, 5}), ShotPathElement::line({9, 9})}).painterPath();
    ASSERT_EQ(lines.elementCount(), 2);
    EXPECT_TRUE(lines.elementAt(0).isMoveTo());
    EXPECT_EQ(QPointF(lines.elementAt(1)), QPointF(9, 9));
    EXPECT_TRUE(ShotPath({ShotPathElement::curve({1, 1}, {2, 2}, {3, 3})}).painterPath().isEmpty());
    EXPECT_TRUE(ShotPath({ShotPathElement::close()}).painterPath().isEmpty());

    const ShotPath quad(
        {ShotPathElement::move({0, 0}), ShotPathElement::quad({10, 20}, {20, 0}), ShotPathElement::close()});
    const QPainterPath drawn = quad.painterPath();
    const QPainterPath again = ShotPath(drawn).painterPath();
    EXPECT_EQ(again.boundingRect(), drawn.boundingRect());
    EXPECT_TRUE(again.contains(QPointF(10, 5)));
    EXPECT_FALSE(again.contains(QPointF(10, 11)));
}

TEST(ShotRandom, AlphanumericNames) {
    const auto name = ShotRandom::alphanumeric(32);
    EXPECT_EQ(name.size(), 32u);
    EXPECT_TRUE(
        std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }));
    EXPECT_NE(name, ShotRandom::alphanumeric(32));
    EXPECT_EQ(ShotRandom::alphanumeric(0), "");
    EXPECT_THROW(ShotRandom::alphanumeric(-1), std::invalid_argument);
}

}  // namespace
}  // namespace tavrin
