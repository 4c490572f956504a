#include <gtest/gtest.h>

#include "TavrinCore/Foundation/JSONErrors.h"
#include "TavrinCore/Screenshot/ShotColor.h"
#include "TavrinCore/Screenshot/ShotPalette.h"

namespace tavrin {
namespace {

ShotColor readColor(const char* json) {
    return JSONTree::decode<ShotColor>(JSONTree::parse(json));
}

TEST(ShotColor, HexRoundsHalvesUpAndIgnoresAlpha) {
    EXPECT_EQ((ShotColor{0.5, 0.5, 0.5, 1}).hex(), "#808080");
    EXPECT_EQ((ShotColor{1, 0, 0, 0.2}).hex(), "#ff0000");
    EXPECT_EQ((ShotColor{2, -1, 0.2, 1}).hex(), "#ff0033");
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ((ShotColor{inf, -inf, std::nan(""), 1}).hex(), "#ff0000");
}

TEST(ShotColor, ParsesHexTextOnlyInTheAcceptedForms) {
    EXPECT_EQ(ShotColor::fromHex(" #FFF\n"), (ShotColor{1, 1, 1, 1}));
    EXPECT_EQ(ShotColor::fromHex("12ab34"), (ShotColor{18 / 255.0, 171 / 255.0, 52 / 255.0, 1}));
    for (const char* rejected : {"#12345", "#11223344", "##fff", ""}) {
        EXPECT_EQ(ShotColor::fromHex(rejected), std::nullopt) << rejected;
    }
}

TEST(ShotColor, ReadsThreeOrFourComponentsAndWritesFour) {
    EXPECT_EQ(readColor("[0.2, 0.4, 0.6]"), (ShotColor{0.2, 0.4, 0.6, 1}));
    EXPECT_EQ(readColor("[0.2, 0.4, 0.6, 0.5, 9]"), (ShotColor{0.2, 0.4, 0.6, 0.5}));
    for (const char* malformed : {"[0.2, 0.4]", "[0.2, \"x\", 0.6]", "[0.2, 0.4, 0.6, true]", "{\"r\": 1}"}) {
        EXPECT_THROW(readColor(malformed), DecodingError) << malformed;
    }
    EXPECT_EQ(JSONTree::data(JSONTree::encode(ShotColor{0.2, 0.4, 0.6, 1}), false), "[0.2,0.4,0.6,1]");
}

TEST(ShotColor, LuminanceContrastAndBlending) {
    EXPECT_DOUBLE_EQ(ShotColor::white.luminance(), 1);
    EXPECT_DOUBLE_EQ(ShotColor::black.luminance(), 0);
    EXPECT_DOUBLE_EQ(ShotColor::white.contrast(ShotColor::black), 21);
    EXPECT_DOUBLE_EQ(ShotColor::black.contrast(ShotColor::white), 21);
    const ShotColor grey{0.3, 0.6, 0.1, 1};
    EXPECT_DOUBLE_EQ(grey.contrast(grey), 1);
    // 0.035 lies between the two common thresholds: below 0.03928 it is divided by 12.92.
    EXPECT_DOUBLE_EQ((ShotColor{0.035, 0, 0, 1}).luminance(), 0.2126 * 0.035 / 12.92);
    EXPECT_EQ((ShotColor{0, 0, 0, 0.3}).blended(ShotColor::white, 0.5), (ShotColor{0.5, 0.5, 0.5, 0.3}));
    EXPECT_EQ((ShotColor{0.5, 0.5, 0.5, 1}).blended(ShotColor::white, 2), (ShotColor{1.5, 1.5, 1.5, 1}));
}

TEST(ShotPalette, ListsAndBackgroundIDs) {
    EXPECT_EQ(ShotPalette::entries[8].name, "Transparent");
    EXPECT_EQ(ShotPalette::entries[8].color, ShotColor::clear);
    EXPECT_EQ(ShotPalette::entries[6].name, "Blue");
    EXPECT_EQ(ShotPalette::markup.front().name, "Black");
    EXPECT_EQ(ShotPalette::markup.back().name, "White");
    EXPECT_EQ(ShotPalette::markup[2].color.hex(), "#ff5e1f");
    EXPECT_EQ(ShotPalette::backgroundID(0), "color0");
    EXPECT_EQ(ShotPalette::backgroundID(16), "color16");
}

}  // namespace
}  // namespace tavrin
