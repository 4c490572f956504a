#include <gtest/gtest.h>

#include <set>

#include "ShotTestSupport.h"
#include "TavrinCore/Foundation/JSONErrors.h"
#include "TavrinCore/Screenshot/PixelateStyle.h"
#include "TavrinCore/Screenshot/ShotAlignment.h"
#include "TavrinCore/Screenshot/ShotObject.h"

namespace tavrin {
namespace {

JSONTree propertiesOf(const ShotObject& object) {
    return *object.encode().find("properties");
}

ShotObject readObject(const std::string& json) {
    return JSONTree::decode<ShotObject>(JSONTree::parse(json));
}

TEST(ShotObject, KindsWriteTheirOwnKeysWithNullsForAbsentOnes) {
    const auto straight = ShotObject::arrow({0, 0}, {10, 0}, ShotColor::black, 4, ArrowStyle::standard, false);
    EXPECT_FALSE(straight.controlPoint);
    EXPECT_EQ(*propertiesOf(straight).find("controlPoint"), JSONTree());
    const auto curved = ShotObject::arrow({0, 0}, {10, 4}, ShotColor::black, 4, ArrowStyle::handDrawn, false);
    EXPECT_EQ(curved.controlPoint, (Point{5, 2}));

    ShotObject line = ShotObject::line({0, 0}, {1, 1}, ShotColor::black, 2, LineStyle::standard);
    line.lineStyle.reset();
    EXPECT_EQ(propertiesOf(line).find("lineStyle"), nullptr);

    const auto pen = ShotObject::draw(ShotPath(), ShotColor::black, 3, false);
    EXPECT_EQ(pen.kind, ShotObjectKind::draw);
    EXPECT_EQ(pen.position, (Point{0, 0}));
    EXPECT_FALSE(pen.multiplyBlendingMode);
    EXPECT_EQ(propertiesOf(pen).find("multiplyBlendingMode"), nullptr);
    const auto marker = ShotObject::draw(ShotPath(), ShotColor::black, 3, true);
    EXPECT_EQ(marker.kind, ShotObjectKind::drawHighlight);
    EXPECT_EQ(*propertiesOf(marker).find("multiplyBlendingMode"), JSONTree(true));

    ShotObject text = ShotObject::makeText("hi", {0, 0}, ShotColor::black, TextStyle::box, 30, 300);
    text.zoom = 3;
    EXPECT_EQ(propertiesOf(text).find("zoom"), nullptr);
    EXPECT_FALSE(readObject(JSONTree::data(text.encode(), false)).zoom);

    const auto properties = propertiesOf(ShotObject::counter({1, 2}, 3, ShotColor::black, 7, CounterStyle::roman));
    std::set<std::string> keys;
    for (const auto& [key, value] : *properties.objectIf()) {
        keys.insert(key);
    }
    EXPECT_EQ(keys, (std::set<std::string>{"color", "id", "number", "position", "style", "thickness"}));
}

TEST(ShotObject, ReadingIsLenientPerProperty) {
    const auto object = readObject(
        R"({"type":"text","properties":{"id":"3f2e5b7a-3c4d-4e5f-8a9b-0c1d2e3f4a5b","thickness":"7","zoom":2,)"
        R"("color":[1,0],"position":[1,2,3],"arrowStyle":4,"textStyle":7,"number":2.5,"style":1}})");
    EXPECT_EQ(object.idText(), "3F2E5B7A-3C4D-4E5F-8A9B-0C1D2E3F4A5B");
    EXPECT_FALSE(object.thickness);
    EXPECT_FALSE(object.color);
    EXPECT_FALSE(object.textStyle);
    EXPECT_FALSE(object.number);
    EXPECT_EQ(object.zoom, 2);
    EXPECT_EQ(object.position, (Point{1, 2}));
    EXPECT_EQ(object.arrowStyle, ArrowStyle::curved);
    EXPECT_EQ(object.style, CounterStyle::roman);

    ShotObject arrow = ShotObject::arrow({0, 0}, {1, 1}, ShotColor::black, 1, ArrowStyle::standard, false);
    arrow.arrowStyle = fromRawValue<ArrowStyle>(4);
    EXPECT_EQ(*propertiesOf(arrow).find("arrowStyle"), JSONTree(2));

    for (const char* bad : {R"({"type":"Rectangle","properties":{}})", R"({"type":"rectangle"})",
                            R"({"type":"rectangle","properties":null})", R"({"properties":{}})", "3"}) {
        EXPECT_THROW(readObject(bad), DecodingError) << bad;
    }
    // Without a readable id every read makes a new one.
    const std::string anonymous = R"({"type":"pixelate","properties":{"id":"not-a-uuid"}})";
    EXPECT_NE(readObject(anonymous), readObject(anonymous));
    EXPECT_FALSE(parseUUID("{3f2e5b7a-3c4d-4e5f-8a9b-0c1d2e3f4a5b}"));
    EXPECT_FALSE(parseUUID("3f2e5b7a3c4d4e5f8a9b0c1d2e3f4a5b"));
}

TEST(ShotObject, SeedFoldsTheTwoHalvesOfTheID) {
    const auto seedOf = [](const char* text) { return ShotObject(*parseUUID(text), ShotObjectKind::draw).seed(); };
    EXPECT_EQ(seedOf("00000000-0000-0000-0000-000000000001"), 1u);
    EXPECT_EQ(seedOf("00000000-0000-0001-0000-000000000000"), 1u);
    EXPECT_EQ(seedOf("01000000-0000-0000-0000-000000000000"), 72057594037927936u);
    EXPECT_EQ(seedOf("FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"), 0u);
}

TEST(ShotObject, FactoriesAndRect) {
    const auto loupe = ShotObject::loupe({100, 100}, 50, 2);
    EXPECT_EQ(loupe.startPoint, (Point{50, 50}));
    EXPECT_EQ(loupe.endPoint, (Point{150, 150}));
    EXPECT_EQ(loupe.zoom, 2);
    EXPECT_NE(ShotObject::redact({0, 0}, {1, 1}).id, ShotObject::redact({0, 0}, {1, 1}).id);

    ShotObject box = ShotObject::redact({30, 40}, {10, 5});
    EXPECT_EQ(box.rect(), Rect(10, 5, 20, 35));
    box.endPoint.reset();
    EXPECT_TRUE(box.rect().isNull());
}

TEST(ShotStyles, RawValuesAndGrid) {
    EXPECT_EQ(fromRawValue<ArrowStyle>(4), ArrowStyle::curved);
    EXPECT_EQ(fromRawValue<ArrowStyle>(5), ArrowStyle::handDrawn);
    EXPECT_EQ(fromRawValue<ArrowStyle>(6), std::nullopt);
    EXPECT_EQ(fromRawValue<ArrowStyle>(-1), std::nullopt);
    EXPECT_EQ(fromRawValue<TextStyle>(7), std::nullopt);
    EXPECT_EQ(fromRawValue<CounterStyle>(4), std::nullopt);
    EXPECT_EQ(fromRawValue<PixelateStyle>(4), std::nullopt);
    EXPECT_EQ(fromRawValue<SpotlightShape>(3), std::nullopt);
    EXPECT_EQ(fromRawValue<ShotAlignment>(9), std::nullopt);
    EXPECT_EQ(allCases<ArrowStyle>().size(), 5u);
    EXPECT_EQ(allCases<ArrowStyle>()[4], ArrowStyle::handDrawn);
    EXPECT_EQ(row(ShotAlignment::center), 1);
    EXPECT_EQ(column(ShotAlignment::center), 1);
    EXPECT_EQ(row(ShotAlignment::bottomLeft), 2);
    EXPECT_EQ(column(ShotAlignment::bottomLeft), 0);
    EXPECT_THROW(JSONTree::decode<LineStyle>(JSONTree(1.5)), DecodingError);
}

}  // namespace
}  // namespace tavrin
