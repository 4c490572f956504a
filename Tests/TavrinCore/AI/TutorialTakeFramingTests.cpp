#include <gtest/gtest.h>

#include "Support/ProjectPackageBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/AI/Tutorial/TutorialTakeFraming.h"
#include "TavrinCore/AI/Tutorial/TutorialTimeline.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Platform/FileBytes.h"

namespace tavrin {
namespace {

// A display take of 60 s at 1920 × 1080 whose script clicked in one window at 1 s and in another at 5 s.
std::filesystem::path tutorialTake(const testing::TemporaryDirectory& folder, bool withTimeline = true) {
    const std::filesystem::path package = testing::ProjectPackageBuilder(folder / "Take.tavrin")
                                              .screen(60'000)
                                              .bounds({0, 0, 1920, 1080})
                                              .payload(testing::ProjectPackageBuilder::ownPayload())
                                              .build();
    if (withTimeline) {
        TutorialScript script;
        script.appBundleID = "org.gnome.TextEditor";
        script.appName = "Text Editor";
        script.steps = {TutorialStep{"s1", TutorialAction::key("cmd+s"), "Save it.", std::nullopt, std::nullopt},
                        TutorialStep{"s2", TutorialAction::key("cmd+w"), "Close it.", std::nullopt, std::nullopt}};
        TutorialTimeline{script,
                         {{"s1", {1000, 2000}}, {"s2", {5000, 6000}}},
                         {{"s1", Rect(100, 100, 200, 150)}, {"s2", Rect(900, 500, 300, 200)}},
                         {}}
            .write(package);
    }
    return package;
}

TEST(TutorialTakeFraming, CropsAroundTheStepsWindowsAndZoomsOntoEachInTurn) {
    testing::TemporaryDirectory folder;
    const auto package = tutorialTake(folder);
    ASSERT_TRUE(TutorialTakeFraming::apply(package));

    const ProjectDocument document = ProjectDocument::open(package);
    // The frames' union (100, 100)–(1200, 700) grown by 24 is 1148 × 648, widened to 16:9 about its centre x 650:
    // 1152 × 648 at (74, 76).
    const Rect01 crop = document.config.crop.rect01;
    EXPECT_NEAR(crop.x, 74.0 / 1920, 1e-9);
    EXPECT_NEAR(crop.y, 76.0 / 1080, 1e-9);
    EXPECT_NEAR(crop.width, 1152.0 / 1920, 1e-9);
    EXPECT_NEAR(crop.height, 648.0 / 1080, 1e-9);
    // One zoom per window, each until the next window's step or the take's end; the level fits the window and its
    // 24-point margins into the crop, aimed at the window's centre in the crop.
    const auto& zooms = document.scenes.front().zooms;
    ASSERT_EQ(zooms.size(), 2u);
    EXPECT_EQ(zooms[0].sourceStartMs, 1000);
    EXPECT_EQ(zooms[0].sourceEndMs, 5000);
    EXPECT_NEAR(zooms[0].zoom, std::min(1152.0 / 248, 648.0 / 198), 1e-9);
    EXPECT_NEAR(zooms[0].manualTargetPoint.x, (200.0 - 74) / 1152, 1e-9);
    EXPECT_NEAR(zooms[0].manualTargetPoint.y, (175.0 - 76) / 648, 1e-9);
    EXPECT_EQ(zooms[1].sourceStartMs, 5000);
    EXPECT_EQ(zooms[1].sourceEndMs, 60'000);
    EXPECT_NEAR(zooms[1].zoom, std::min(1152.0 / 348, 648.0 / 248), 1e-9);
    EXPECT_NEAR(zooms[1].manualTargetPoint.x, (1050.0 - 74) / 1152, 1e-9);
    EXPECT_NEAR(zooms[1].manualTargetPoint.y, (600.0 - 76) / 648, 1e-9);
}

TEST(TutorialTakeFraming, LeavesATakeWithNothingToFrameUntouched) {
    testing::TemporaryDirectory folder;
    const auto withoutTimeline = tutorialTake(folder, false);
    const auto before = FileBytes::read(withoutTimeline / "project.json");
    EXPECT_FALSE(TutorialTakeFraming::apply(withoutTimeline));
    EXPECT_EQ(FileBytes::read(withoutTimeline / "project.json"), before);

    testing::TemporaryDirectory other;
    const std::filesystem::path noSize = testing::ProjectPackageBuilder(other / "Take.tavrin")
                                             .screen(60'000)
                                             .payload(testing::ProjectPackageBuilder::ownPayload())
                                             .build();
    TutorialTimeline{{}, {{"s1", {0, 10}}}, {{"s1", Rect(0, 0, 100, 100)}}, {}}.write(noSize);
    const auto unsized = FileBytes::read(noSize / "project.json");
    EXPECT_FALSE(TutorialTakeFraming::apply(noSize));
    EXPECT_EQ(FileBytes::read(noSize / "project.json"), unsized);

    // A take with a timeline whose project can't be read is an error, not "nothing to frame".
    testing::TemporaryDirectory broken;
    const std::filesystem::path unreadable = testing::ProjectPackageBuilder(broken / "Take.tavrin")
                                                 .screen(60'000)
                                                 .bounds({0, 0, 1920, 1080})
                                                 .projectText("{")
                                                 .build();
    TutorialTimeline{{}, {{"s1", {0, 10}}}, {{"s1", Rect(0, 0, 100, 100)}}, {}}.write(unreadable);
    EXPECT_THROW(TutorialTakeFraming::apply(unreadable), std::exception);
}

}  // namespace
}  // namespace tavrin
