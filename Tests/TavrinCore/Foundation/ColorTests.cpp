#include <gtest/gtest.h>

#include "TavrinCore/Foundation/HSBColor.h"
#include "TavrinCore/Foundation/HexColor.h"

namespace tavrin {
namespace {

TEST(HexColor, RendererReadingTakesEveryFormAndFallsBackToBlack) {
    struct Case {
        const char* text;
        RGB expected;
    };
    const Case cases[] = {
        {"#fff", {1, 1, 1}},
        {"fff", {1, 1, 1}},
        {" #FFFFFF\t", {1, 1, 1}},
        {"\u00a0#ffffff\u3000", {1, 1, 1}},
        {"#ff000080", {1, 0, 0}},
        {"#12", {0, 0, 18 / 255.0}},
        {"#1234", {0, 18 / 255.0, 52 / 255.0}},
        {"+fff", {0, 15 / 255.0, 1}},
        {"#1a2", {0x11 / 255.0, 0xaa / 255.0, 0x22 / 255.0}},
        {"", {0, 0, 0}},
        {"#", {0, 0, 0}},
        {"red", {0, 0, 0}},
        {"#ggg", {0, 0, 0}},
        {"-12345", {0, 0, 0}},
        {"#fff\n", {0, 0, 0}},
        {"#ééé", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HexColor::rgb(c.text), c.expected) << "\"" << c.text << "\"";
    }
}

TEST(HexColor, NormalizesAcceptedFormsOnly) {
    EXPECT_EQ(HexColor::normalized("  #ABC\n"), "#aabbcc");
    EXPECT_EQ(HexColor::normalized("4776E6"), "#4776e6");
    EXPECT_EQ(HexColor::normalized("\xC2\xA0#fff\xE2\x80\xA8"), "#ffffff");
    for (const char* rejected : {"#12345678", "#12345", "##abc", "ggg", "", "0xabc", "#1234", "# abc"}) {
        EXPECT_EQ(HexColor::normalized(rejected), std::nullopt) << rejected;
        EXPECT_EQ(HexColor::components(rejected), (RGB{0, 0, 0})) << rejected;
        EXPECT_EQ(HexColor::luminance(rejected), 0) << rejected;
    }
    EXPECT_EQ(HexColor::components("#ff8000"), (RGB{1, 128 / 255.0, 0}));
    EXPECT_NEAR(HexColor::luminance("#ffffff"), 1.0, 1e-12);
    EXPECT_LT(HexColor::luminance("#4776e6"), 0.5);
}

TEST(HexColor, FormatsChannels) {
    EXPECT_EQ(HexColor::hex(1, 0.5, 0), "#ff8000");
    EXPECT_EQ(HexColor::hex(2, -1, 0.5), "#ff0080");
    EXPECT_EQ(HexColor::hex(127.5 / 255, 0, 0), "#800000");
}

TEST(HSBColor, ConvertsBothWays) {
    struct Case {
        const char* hex;
        HSBColor hsb;
    };
    const Case cases[] = {
        {"#ff0000", {0, 1, 1}},       {"#00ff00", {1.0 / 3, 1, 1}}, {"#0000ff", {2.0 / 3, 1, 1}},
        {"#ff00ff", {5.0 / 6, 1, 1}}, {"#ffffff", {0, 0, 1}},       {"#000000", {0, 0, 0}},
        {"not a colour", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const HSBColor hsb = HSBColor::fromHex(c.hex);
        EXPECT_NEAR(hsb.hue, c.hsb.hue, 1e-12) << c.hex;
        EXPECT_NEAR(hsb.saturation, c.hsb.saturation, 1e-12) << c.hex;
        EXPECT_NEAR(hsb.brightness, c.hsb.brightness, 1e-12) << c.hex;
        if (HexColor::normalized(c.hex)) {
            EXPECT_EQ(hsb.hex(), c.hex);
        }
    }
    EXPECT_EQ(HSBColor(1, 0.7, 0.6).rgb(), HSBColor(0, 0.7, 0.6).rgb());
    const RGB violet = HSBColor(-0.25, 1, 1).rgb();
    EXPECT_NEAR(violet.red, 0.5, 1e-12);
    EXPECT_NEAR(violet.green, 0, 1e-12);
    EXPECT_NEAR(violet.blue, 1, 1e-12);
    EXPECT_EQ(HSBColor(-0.25, 1, 1).hex(), "#8000ff");
    EXPECT_EQ(HSBColor(0.5, 2, -1).rgb(), HSBColor(0.5, 1, 0).rgb());
    EXPECT_EQ(HSBColor(std::nan(""), 1, 1).hex(), "#ff0000");
}

}  // namespace
}  // namespace tavrin
