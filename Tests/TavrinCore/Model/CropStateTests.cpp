#include <gtest/gtest.h>

#include "TavrinCore/Model/CropState.h"

namespace tavrin {
namespace {

const Rect picture(0, 0, 1920, 1080);

TEST(CropState, ForcedRatiosTakeTheLargestFittingRectangle) {
    struct Case {
        CropState::Ratio ratio;
        Rect expected;
    };
    const Case cases[] = {
        {{1, 1}, Rect(0, 0, 1080, 1080)},
        {{16, 9}, Rect(0, 0, 1920, 1080)},
        {{9, 16}, Rect(0, 0, 607.5, 1080)},
        {{4, 3}, Rect(0, 0, 1440, 1080)},
    };
    for (const Case& c : cases) {
        CropState state(Rect01::full(), picture);
        state.setForcedAspectRatio(c.ratio);
        EXPECT_EQ(state.crop, c.expected) << c.ratio.x << ":" << c.ratio.y;
    }
    // A ratio wider than the picture is limited by the width.
    CropState wide(Rect01::full(), Rect(0, 0, 1000, 1000));
    wide.setForcedAspectRatio(CropState::Ratio{2, 1});
    EXPECT_EQ(wide.crop, Rect(0, 0, 1000, 500));

    // Clearing the ratio through the full-size button gives the whole picture back.
    CropState square(Rect01::full(), picture, std::nullopt, CropState::Ratio{1, 1});
    square.expandToFullSize();
    EXPECT_FALSE(square.forcedAspectRatio);
    EXPECT_EQ(square.crop, picture);
    EXPECT_EQ(square.crop01(), Rect01::full());
    square.reset();
    EXPECT_EQ(square.crop, Rect(0, 0, 1080, 1080));
    EXPECT_EQ(square.forcedAspectRatio, (CropState::Ratio{1, 1}));
}

TEST(CropState, KeepsTheCropInsideThePictureAndAboveTheMinimum) {
    CropState state(Rect01::full(), picture, 200.0);

    state.update(1800, 100, 300, 400, true);
    EXPECT_EQ(state.crop, Rect(1620, 100, 300, 400));

    state.update(1900, std::nullopt, 50, std::nullopt, true);
    EXPECT_EQ(state.crop, Rect(1720, 100, 200, 400));
    state.update(100, std::nullopt, 50, std::nullopt, true);
    EXPECT_EQ(state.crop, Rect(100, 100, 200, 400));

    state.nudge(0, 0, 2000, 0);
    EXPECT_EQ(state.crop.width(), 1920);
    EXPECT_EQ(state.crop.x(), 0);

    // A crop drawn from right to left is standardised.
    state.update(500, 500, -300, -300, true);
    EXPECT_EQ(state.crop, Rect(200, 200, 300, 300));

    // Free dragging may go below the minimum; the next constrained step widens it again.
    state.update(std::nullopt, std::nullopt, 50, 60, false);
    EXPECT_EQ(state.crop, Rect(200, 200, 50, 60));
    EXPECT_TRUE(state.isTooSmall());
    state.nudge(0, 0, 0, 0);
    EXPECT_EQ(state.crop, Rect(200, 200, 200, 200));
    EXPECT_FALSE(state.isTooSmall());

    state.update01(Rect01{0.5, 0.5, 0.25, 0.5}, true);
    EXPECT_EQ(state.crop, Rect(960, 540, 480, 540));
    EXPECT_EQ(state.crop01(), (Rect01{0.5, 0.5, 0.25, 0.5}));
}

TEST(CropState, APictureSmallerThanTheMinimumIsTooSmall) {
    const CropState state(Rect01::full(), Rect(0, 0, 150, 100), 200.0);
    EXPECT_EQ(state.crop, Rect(0, 0, 100, 100));
    EXPECT_TRUE(state.isTooSmall());
    EXPECT_EQ(state.initialCrop, state.crop);
    EXPECT_FALSE(CropState(Rect01{0, 0, 0.01, 0.01}, picture).isTooSmall());
}

}  // namespace
}  // namespace tavrin
