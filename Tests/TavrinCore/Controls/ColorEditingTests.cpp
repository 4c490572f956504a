#include <gtest/gtest.h>

#include "TavrinCore/Controls/ColorEditing.h"
#include "TavrinCore/Controls/ColorPadMapping.h"
#include "TavrinCore/Controls/RecentColors.h"

namespace tavrin {
namespace {

TEST(ColorPadMapping, HueBarMapsThePointerBetweenItsCaps) {
    // A 200 × 14 bar: the thumb runs from x 7 to 193.
    EXPECT_EQ(ColorPadMapping::hueThumbCenter(0.5, 200, 14), (Point{100, 7}));
    EXPECT_EQ(ColorPadMapping::hueThumbCenter(1, 200, 14), (Point{193, 7}));
    const std::pair<double, double> cases[] = {{7, 0}, {100, 0.5}, {-30, 0}, {193, 0.9999}, {400, 0.9999}};
    for (const auto& [x, hue] : cases) {
        EXPECT_DOUBLE_EQ(ColorPadMapping::hueAt(x, 200, 14), hue) << x;
    }
    // A bar no wider than its height maps points unscaled: one point right of the middle is the top.
    EXPECT_DOUBLE_EQ(ColorPadMapping::hueAt(7.5, 14, 14), 0.5);
    EXPECT_DOUBLE_EQ(ColorPadMapping::hueAt(8, 14, 14), 0.9999);
    EXPECT_DOUBLE_EQ(ColorPadMapping::hueAt(std::nan(""), 200, 14), 0);
}

TEST(ColorPadMapping, PadPicksSaturationAndBrightnessAndKeepsTheHue) {
    const Size pad{200, 150};
    const HSBColor start(0.3, 0.9, 0.9);
    EXPECT_EQ(ColorPadMapping::padColorAt({100, 75}, pad, start), HSBColor(0.3, 0.5, 0.5));
    EXPECT_EQ(ColorPadMapping::padColorAt({50, 150}, pad, start), HSBColor(0.3, 0.25, 0));
    EXPECT_EQ(ColorPadMapping::padColorAt({-20, 400}, pad, start), HSBColor(0.3, 0, 0));
    EXPECT_EQ(ColorPadMapping::padColorAt({900, -5}, pad, start), HSBColor(0.3, 1, 1));
    EXPECT_EQ(ColorPadMapping::padColorAt({0.5, 0.25}, {1, 0}, start), HSBColor(0.3, 0.5, 0.75));
    EXPECT_EQ(ColorPadMapping::padThumbCenter(HSBColor(0.3, 0.25, 0.2), pad), (Point{50, 120}));
    // A saturation beyond 1 from the host is drawn where it falls.
    EXPECT_EQ(ColorPadMapping::padThumbCenter(HSBColor(0, 1.5, 1), pad), (Point{300, 0}));
}

TEST(RecentColors, ListsAndAddsMostRecentFirst) {
    EXPECT_EQ(RecentColors::list(""), (std::vector<std::string>{}));
    EXPECT_EQ(RecentColors::list(",,,"), (std::vector<std::string>{}));
    EXPECT_EQ(RecentColors::list(",#ff0000,,Blue ,"), (std::vector<std::string>{"#ff0000", "Blue "}));
    EXPECT_EQ(RecentColors::adding("#FF8800", "#1e90ff,#ff8800,#000000"), "#ff8800,#1e90ff,#000000");
    EXPECT_EQ(RecentColors::adding("#ff8800", ""), "#ff8800");
    EXPECT_EQ(RecentColors::adding("#111111", "#000001,#000002,#000003,#000004,#000005,#000006,#000007,#000008"),
              "#111111,#000001,#000002,#000003,#000004,#000005,#000006,#000007");
}

TEST(ColorEditing, HexFieldCommits) {
    struct Case {
        const char* draft;
        const char* bound;
        std::optional<std::string> write;
        const char* shown;
    };
    const Case cases[] = {
        {"ff8800", "#000000", "#ff8800", "#FF8800"},      {"  #F80\n", "#000000", "#ff8800", "#FF8800"},
        {"#ff88", "#123456", std::nullopt, "#123456"},    {"#ff880080", "#123456", std::nullopt, "#123456"},
        {"##ff8800", "#123456", std::nullopt, "#123456"}, {"", "#abcdef", std::nullopt, "#ABCDEF"},
        {"#ff8800", "#FF8800", std::nullopt, "#FF8800"},  // the bound colour already: nothing written
        {"#F80", "#f80", "#ff8800", "#FF8800"},           // Escape's restored short form is rewritten
    };
    for (const Case& c : cases) {
        const ColorEditing::HexCommit commit = ColorEditing::commitHex(c.draft, c.bound);
        EXPECT_EQ(commit.write, c.write) << c.draft;
        EXPECT_EQ(commit.draft, c.shown) << c.draft;
    }
}

TEST(ColorEditing, TextAndStateStayInStepWithoutDrift) {
    // A hue dragged on white changes no text.
    EXPECT_EQ(ColorEditing::textForState(HSBColor(0.3, 0, 1), "#ffffff"), std::nullopt);
    EXPECT_EQ(ColorEditing::textForState(HSBColor(0, 1, 1), "#FF0000"), std::nullopt);
    EXPECT_EQ(ColorEditing::textForState(HSBColor(0, 1, 0.5), "#ff0000"), "#800000");  // 127.5 rounds up
    // Text that the state produces already leaves the state (and its hue) alone.
    EXPECT_EQ(ColorEditing::stateForText(HSBColor(0.3, 0, 1), "#FFFFFF"), std::nullopt);
    // #ABC names #aabbcc: the state is replaced by that colour (whose text is #aabbcc).
    const std::optional<HSBColor> abc = ColorEditing::stateForText(HSBColor(0, 0, 0), "#ABC");
    ASSERT_TRUE(abc);
    EXPECT_EQ(abc->hex(), "#aabbcc");
    EXPECT_NEAR(abc->hue, 7.0 / 12, 1e-12);  // blue largest: ((r - g) / d + 4) / 6 with d = 0x22
    // Unreadable text turns the state black, which then writes back as #000000.
    EXPECT_EQ(ColorEditing::stateForText(HSBColor(0.5, 1, 1), "#ff880080"), HSBColor(0, 0, 0));
    EXPECT_EQ(ColorEditing::textForState(HSBColor(0, 0, 0), "#ff880080"), "#000000");
}

}  // namespace
}  // namespace tavrin
