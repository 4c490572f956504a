#include <gtest/gtest.h>

#include <numeric>

#include "TavrinCore/AI/KeyCombo.h"
#include "TavrinCore/AI/Tutorial/HumanPace.h"
#include "TavrinCore/AI/VirtualKey.h"

namespace tavrin {
namespace {

using Stroke = KeyCombo::KeyStroke;

std::vector<Stroke> strokesOf(std::string_view text) { return KeyCombo::parse(text)->strokes(); }

TEST(KeyCombo, StrokesPressModifiersFirstAndReleaseThemInReverse) {
    EXPECT_EQ(strokesOf("cmd+shift+left"), (std::vector<Stroke>{{56, true, 0x20000},
                                                                 {55, true, 0x120000},
                                                                 {123, true, 0xb20000},
                                                                 {123, false, 0xb20000},
                                                                 {55, false, 0x20000},
                                                                 {56, false, 0}}));
    EXPECT_EQ(strokesOf("return"), (std::vector<Stroke>{{36, true, 0}, {36, false, 0}}));
    EXPECT_EQ(strokesOf("cmd+plus"), (std::vector<Stroke>{{56, true, 0x20000},
                                                           {55, true, 0x120000},
                                                           {24, true, 0x120000},
                                                           {24, false, 0x120000},
                                                           {55, false, 0x20000},
                                                           {56, false, 0}}));
    EXPECT_EQ(strokesOf("f11"), (std::vector<Stroke>{{103, true, 0x800000}, {103, false, 0x800000}}));
    EXPECT_EQ(strokesOf("ctrl+alt+pageup"), (std::vector<Stroke>{{59, true, 0x40000},
                                                                  {58, true, 0xc0000},
                                                                  {116, true, 0x8c0000},
                                                                  {116, false, 0x8c0000},
                                                                  {58, false, 0x40000},
                                                                  {59, false, 0}}));
    EXPECT_TRUE((KeyCombo{KeyCombo::control, "\u00e4"}.strokes().empty()));
}

TEST(VirtualKey, TypedKeysAndNames) {
    EXPECT_EQ(VirtualKey::typedKey("\n"), 36);
    EXPECT_EQ(VirtualKey::typedKey("\r\n"), 36);
    EXPECT_EQ(VirtualKey::typedKey("\t"), 48);
    EXPECT_EQ(VirtualKey::typedKey("a"), std::nullopt);
    const std::vector<std::pair<std::uint16_t, std::optional<std::string>>> names{
        {36, "return"}, {76, "return"}, {51, "delete"}, {53, "escape"}, {49, "space"},
        {12, "q"},      {0, "a"},       {10, std::nullopt}, {200, std::nullopt}};
    for (const auto& [code, name] : names) {
        EXPECT_EQ(VirtualKey::name(code), name) << code;
    }
    EXPECT_EQ(VirtualKey::codeForCharacter("?"), (VirtualKey::CharacterKey{44, true}));
    EXPECT_EQ(VirtualKey::codeForCharacter(" "), std::nullopt);
}

TEST(ScrollPace, StepsAddUpAndEaseInAndOut) {
    const std::array<std::int32_t, 36> hundred{0, 1, 1, 1, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4,
                                               4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 2, 2, 1, 1, 1, 0};
    EXPECT_EQ(ScrollPace::pixelSteps(100), hundred);
    auto negated = hundred;
    for (auto& step : negated) {
        step = -step;
    }
    EXPECT_EQ(ScrollPace::pixelSteps(-100), negated);
    EXPECT_EQ(ScrollPace::pixelSteps(0), (std::array<std::int32_t, 36>{}));
    EXPECT_EQ(ScrollPace::pixelSteps(std::numeric_limits<double>::infinity()), (std::array<std::int32_t, 36>{}));
    EXPECT_EQ(ScrollPace::pixelSteps(20000), ScrollPace::pixelSteps(10000));
    const auto steps = ScrollPace::pixelSteps(10000);
    EXPECT_EQ(std::accumulate(steps.begin(), steps.end(), 0), 10000);
    std::array<std::int32_t, 36> half{};
    half[17] = 1;
    EXPECT_EQ(ScrollPace::pixelSteps(0.5), half);
}

TEST(HumanPace, GlidesTypingAndReading) {
    EXPECT_EQ(HumanPace::glide({5, 5}, {5, 5}), std::vector<Point>(28, Point{5, 5}));
    const auto glide = HumanPace::glide({0, 0}, {900, 0});
    ASSERT_EQ(glide.size(), 58U);
    EXPECT_EQ(glide.back(), (Point{900, 0}));
    EXPECT_NEAR(glide[29].x, 900 * (29.0 / 57) * (29.0 / 57) * (3 - 2 * 29.0 / 57), 1e-9);
    EXPECT_EQ(HumanPace::glide({0, 0}, {5000, 0}).size(), 73U);
    EXPECT_DOUBLE_EQ(HumanPace::glideDuration(1350), 1.2);

    const auto delays = HumanPace::typingDelays("Hi, you");
    const std::vector<double> expected{77.853, 70.676, 220, 220, 79.174, 71.997, 64.820};
    ASSERT_EQ(delays.size(), expected.size());
    for (std::size_t i = 0; i < delays.size(); ++i) {
        EXPECT_NEAR(delays[i], expected[i], 0.001) << i;
    }
    EXPECT_TRUE(HumanPace::typingDelays("").empty());
    EXPECT_EQ(HumanPace::typingDelays("e\u0301!").size(), 2U);

    EXPECT_DOUBLE_EQ(HumanPace::readingSeconds(""), 1.2);
    EXPECT_DOUBLE_EQ(HumanPace::readingSeconds("  " + std::string(50, 'x') + "\n"), 3);
    EXPECT_DOUBLE_EQ(HumanPace::readingSeconds(std::string(200, 'x')), 7);
}

}  // namespace
}  // namespace tavrin
