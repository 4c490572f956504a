#include <gtest/gtest.h>

#include "TavrinCore/AI/Guide/GuideStart.h"
#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {
namespace {

const std::string sessionText = "6F1D3C8A-9B7E-4D21-A3F0-5C6B7D8E9F01";

JSONValue shotArguments(const std::string& extra) {
    return JSONValue::parse("{\"session\":\"" + sessionText + "\",\"path\":\"/tmp/a.png\"" + extra + "}");
}

std::string shotRefusal(const std::string& extra, bool webp = true) {
    try {
        GuideShotRequest::read(shotArguments(extra), webp);
    } catch (const AITutorialArgs::Invalid& invalid) {
        return invalid.message();
    }
    return "";
}

TEST(GuideShotRequestReading, PathsAndFormats) {
    const auto read = [](const std::string& path, bool webp = true) {
        return GuideShotRequest::read(
            JSONValue::parse("{\"session\":\"" + sessionText + "\",\"path\":\"" + path + "\"}"), webp);
    };
    EXPECT_EQ(read("/tmp/./x/../a.PNG").path, "/tmp/a.PNG");
    EXPECT_EQ(read("/tmp/./x/../a.PNG").format, "png");
    EXPECT_EQ(read("/tmp/shot.jpeg").format, "jpg");
    EXPECT_EQ(read("/tmp/shot.jpeg").path, "/tmp/shot.jpeg");
    EXPECT_EQ(read("/tmp/shot.webp").format, "webp");
    const std::vector<std::pair<std::string, std::string>> refusals{
        {",\"path\":\"~/Desktop/a.png\"", "path must be absolute."},
        {",\"path\":null", "path must be absolute."},
        {",\"path\":\"/tmp/a\"", "path must end in .png, .jpg or .webp."},
        {",\"path\":\"/tmp/a.gif\"", "path must end in .png, .jpg or .webp."},
        {",\"path\":\"/tmp/a.webp\"", "This Mac can't write WebP; use .png."},
    };
    for (const auto& [extra, message] : refusals) {
        EXPECT_EQ(shotRefusal(extra, false), message) << extra;
    }
}

TEST(GuideShotRequestReading, ArgumentsInOrder) {
    const auto request = GuideShotRequest::read(
        shotArguments(",\"step\":1,\"element\":null,\"mark\":\"arrow\",\"blur\":[12,{\"x\":0,\"y\":0,\"width\":10,"
                      "\"height\":5}],\"hide_private_info\":false,\"crop\":{\"x\":-5,\"y\":1,\"width\":2,\"height\":3},"
                      "\"label\":\"\",\"aspect\":\" 4 : 3\",\"window_title\":\"Doc\",\"extra\":1"),
        true);
    EXPECT_EQ(request.stepIndex, 0);
    EXPECT_EQ(request.elementRef, std::nullopt);
    EXPECT_EQ(request.mark, GuideMark::arrow);
    EXPECT_EQ(request.blur, (std::vector<GuideBlur>{GuideBlur::ofElement(12), GuideBlur::ofRect(Rect(0, 0, 10, 5))}));
    EXPECT_EQ(request.hidePrivateInfo, false);
    EXPECT_EQ(request.crop, Rect(-5, 1, 2, 3));
    EXPECT_EQ(request.label, "");
    EXPECT_EQ(request.aspect, (Size{4, 3}));
    EXPECT_EQ(request.windowTitle, "Doc");

    const std::string elementSentence = "blur elements must be element numbers (the #12 in tavrin_read_screen's list).";
    const std::string blurRect =
        "Each blur rectangle must be a rectangle with x, y, width and height in screen points, the width and height "
        "above 0.";
    const std::vector<std::pair<std::string, std::string>> refusals{
        {",\"mark\":\"Arrow\"", "mark must be \"arrow\", \"highlight\" or \"none\"."},
        {",\"blur\":{}", "blur must be a list of element numbers or rectangles."},
        {",\"blur\":[-1]", elementSentence},
        {",\"blur\":[1.5]", elementSentence},
        {",\"blur\":[\"12\"]", blurRect},
        {",\"blur\":[{\"x\":0,\"y\":0,\"width\":0,\"height\":5}]", blurRect},
        {",\"hide_private_info\":1", "hide_private_info must be true or false."},
        {",\"crop\":[1,2]",
         "crop must be a rectangle with x, y, width and height in screen points, the width and height above 0."},
        {",\"label\":\"" + std::string(61, 'x') + "\"", "label must be 60 characters or fewer."},
        {",\"label\":5", "label must be text."},
        {",\"window_title\":3", "window_title must be a window's title, as text."},
        // The first bad argument decides.
        {",\"mark\":\"x\",\"label\":5", "mark must be \"arrow\", \"highlight\" or \"none\"."},
    };
    for (const auto& [extra, message] : refusals) {
        EXPECT_EQ(shotRefusal(extra), message) << extra;
    }
    EXPECT_EQ(shotRefusal(",\"label\":\"" + std::string(60, 'x') + "\""), "");
    EXPECT_EQ(shotRefusal(",\"step\":0"), "step must be the step's number, counting from 1.");
}

TEST(GuideShotRequestReading, EncodesWithoutAbsentKeysAndReadsBackEqual) {
    const auto request = GuideShotRequest::read(shotArguments(",\"step\":1"), true);
    const JSONTree tree = JSONTree::encode(request);
    EXPECT_EQ(tree.find("mark"), nullptr);
    EXPECT_NE(tree.find("blur"), nullptr);
    EXPECT_EQ(JSONTree::decode<GuideShotRequest>(tree), request);
}

TEST(GuideAspect, Ratios) {
    const std::string sentence = "aspect must be a width:height ratio such as \"16:10\" or \"1:1\".";
    EXPECT_EQ(GuideAspect::parse(JSONValue("16:10")), (Size{16, 10}));
    EXPECT_EQ(GuideAspect::parse(JSONValue("\t4 : 3 ")), (Size{4, 3}));
    EXPECT_EQ(GuideAspect::parse(JSONValue("100:100")), (Size{100, 100}));
    for (const JSONValue& bad : {JSONValue("1:0"), JSONValue("16:10:1"), JSONValue("16"), JSONValue("100.5:1"),
                                 JSONValue("16::10"), JSONValue("16:"), JSONValue("1920:1080"), JSONValue(16)}) {
        try {
            GuideAspect::parse(bad);
            ADD_FAILURE() << *bad.compactText();
        } catch (const AITutorialArgs::Invalid& invalid) {
            EXPECT_EQ(invalid.message(), sentence);
        }
    }
}

std::string startRefusal(const std::string& extra) {
    try {
        AITutorialArgs::guideStart(JSONValue::parse("{\"session\":\"" + sessionText + "\"" + extra + "}"));
    } catch (const AITutorialArgs::Invalid& invalid) {
        return invalid.message();
    }
    return "";
}

TEST(GuideStartReading, Arguments) {
    const auto start = AITutorialArgs::guideStart(JSONValue::parse(
        "{\"session\":\"" + sessionText +
        "\",\"background\":\" \",\"aspect\":\"1:1\",\"appearance\":\"dark\",\"window\":{\"width\":800,\"height\":600}}"));
    EXPECT_EQ(start.background, " ");
    EXPECT_EQ(start.aspect, (Size{1, 1}));
    EXPECT_EQ(start.appearance, GuideAppearance::dark);
    EXPECT_EQ(start.window, (GuideWindowFrame{std::nullopt, Size{800, 600}}));
    const std::string window =
        "window must be {width, height} in screen points, each from 200 to 10000, with x and y (the top-left corner, "
        "both or neither) to move it too.";
    const std::vector<std::pair<std::string, std::string>> refusals{
        {",\"background\":\"\"", "background must be the name of a background, as text."},
        {",\"background\":3", "background must be the name of a background, as text."},
        {",\"appearance\":\"Dark\"", "appearance must be \"light\" or \"dark\"."},
        {",\"window\":{\"width\":199.5,\"height\":300}", window},
        {",\"window\":{\"width\":\"800\",\"height\":300}", window},
        {",\"window\":{\"width\":800,\"height\":300,\"x\":5}", window},
        {",\"window\":{\"width\":200,\"height\":10000,\"x\":null,\"y\":null}", ""},
        {",\"window\":{\"width\":200,\"height\":10000,\"x\":-5,\"y\":7}", ""},
    };
    for (const auto& [extra, message] : refusals) {
        EXPECT_EQ(startRefusal(extra), message) << extra;
    }
}

TEST(GuideWindowFrame, Placing) {
    const Rect display(0, 0, 1440, 900);
    const GuideWindowFrame exact{Point{0, 0}, Size{1440, 900}};
    EXPECT_EQ(exact.placed(Rect(5, 5, 10, 10), display), Rect(0, 0, 1440, 900));
    EXPECT_EQ((GuideWindowFrame{Point{0.4, 0}, Size{1440, 900}}.placed(Rect(), display)), Rect(0.4, 0, 1440, 900));
    EXPECT_EQ((GuideWindowFrame{Point{0.6, 0}, Size{1440, 900}}.placed(Rect(), display)), std::nullopt);
    EXPECT_EQ((GuideWindowFrame{std::nullopt, Size{800, 600}}.placed(Rect(100, 50, 300, 300), display)),
              Rect(100, 50, 800, 600));
    EXPECT_EQ((GuideWindowFrame{std::nullopt, Size{800, 600}}.placed(Rect(700, 50, 300, 300), display)), std::nullopt);
}

TEST(GuidePathRule, OnlyFilesThisRunWrote) {
    const std::set<std::string, std::less<>> written{"/tmp/a.png"};
    EXPECT_EQ(GuidePathRule::refusal("/tmp/b.png", false, written), std::nullopt);
    EXPECT_EQ(GuidePathRule::refusal("/tmp/x/.././a.png", true, written), std::nullopt);
    EXPECT_EQ(GuidePathRule::refusal("/tmp//x/../b.png", true, written),
              "/tmp/b.png already exists, and this guide didn't write it. Choose another path.");
    EXPECT_EQ(GuidePathRule::normalized("/../a/./b/"), "/a/b");
}

}  // namespace
}  // namespace tavrin
