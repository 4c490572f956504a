#include <gtest/gtest.h>


#include "TavrinCore/Model/AnimationPresets.h"

namespace tavrin {
namespace {

TEST(AnimationPresets, ListsAndMatching) {
    std::vector<std::string> screenNames;
    for (const AnimationPreset& preset : AnimationPresets::screen()) {
        screenNames.push_back(preset.id());
    }
    std::vector<std::string> cursorNames;
    for (const AnimationPreset& preset : AnimationPresets::cursor()) {
        cursorNames.push_back(preset.id());
    }
    EXPECT_EQ(screenNames, (std::vector<std::string>{"Focused", "Smooth"}));
    EXPECT_EQ(cursorNames, (std::vector<std::string>{"Smooth", "Medium", "Rapid", "None"}));
    EXPECT_NE(AnimationPresets::screen()[1].spring, AnimationPresets::cursor()[0].spring);
    EXPECT_EQ(AnimationPresets::screen()[1].summary,
              "Slower and more fluid. Good for creative content that isn't about reading.");
    EXPECT_EQ(AnimationPresets::cursor()[2].spring, (SpringConfig{530, 40, 1, true, 0.002}));

    const AnimationPreset& focused = AnimationPresets::screen()[0];
    const SpringConfig loose{250, 40, 2.25, false, 0.01};
    EXPECT_TRUE(focused.matches(loose));
    EXPECT_NE(focused.spring, loose);
    EXPECT_FALSE(focused.matches(SpringConfig{250, 40, 2.5, true, 0.002}));
    EXPECT_FALSE(focused.matches(std::nullopt));

    const AnimationPreset& none = AnimationPresets::cursor()[3];
    EXPECT_TRUE(none.matches(std::nullopt));
    EXPECT_FALSE(none.matches(AnimationPresets::cursorSmooth));
    EXPECT_NE(none, AnimationPresets::cursor()[0]);
}

}  // namespace
}  // namespace tavrin
