#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "Support/ProjectPackageBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Model/AutoZoom.h"
#include "TavrinCore/Model/ProjectDocument.h"

namespace fs = std::filesystem;

namespace tavrin {
namespace {

using testing::ProjectPackageBuilder;
using testing::TemporaryDirectory;

using Spans = std::vector<std::pair<double, double>>;

Spans spansOf(const std::vector<ZoomRange>& ranges) {
    Spans spans;
    for (const auto& range : ranges) {
        spans.emplace_back(range.sourceStartMs, range.sourceEndMs);
    }
    return spans;
}

TEST(AutoZoom, RangesFollowTheClickRules) {
    struct Case {
        const char* name;
        std::vector<double> clicks;
        double durationMs;
        Spans expected;
    };
    const std::vector<Case> cases = {
        {"no clicks", {}, 60'000, {}},
        {"joined group and a separate click", {5000, 6000, 12'000}, 60'000, {{4700, 8500}, {11'700, 14'500}}},
        {"out of order gives the same", {12'000, 5000, 6000}, 60'000, {{4700, 8500}, {11'700, 14'500}}},
        {"never before 1 ms", {100}, 60'000, {{1, 2600}}},
        {"ends 800 ms before the end", {8500}, 10'000, {{8200, 9200}}},
        {"none in the last second", {9000, 9999}, 10'000, {}},
        {"touching ranges join", {5000, 7800}, 60'000, {{4700, 10'300}}},
        {"2700 ms apart stay two", {5000, 10'500}, 60'000, {{4700, 7500}, {10'200, 13'000}}},
        {"fractional time rounds down", {5000.7}, 60'000, {{4700, 7500}}},
        {"a click long before the session makes none", {-9000, 5000}, 60'000, {{4700, 7500}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(spansOf(AutoZoom::defaultRanges(testCase.clicks, testCase.durationMs, false, 2)), testCase.expected);
    }
    EXPECT_TRUE(AutoZoom::defaultRanges({5000}, 60'000, true, 2).empty()) << "external device";
}

TEST(AutoZoom, RangesCarryTheZoomLevelAndFollowClickDefaults) {
    const auto ranges = AutoZoom::defaultRanges({5000, 20'000}, 60'000, false, 3.5);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_NE(ranges[0].id, ranges[1].id);
    for (const auto& range : ranges) {
        EXPECT_EQ(range.id.size(), 10u);
        EXPECT_EQ(range.zoom, 3.5);
        EXPECT_EQ(range.type, "follow-click-groups");
        EXPECT_EQ(range.manualTargetPoint, (Point01{0.5, 0.5}));
        EXPECT_FALSE(range.isDisabled);
        EXPECT_FALSE(range.hasInstantAnimation);
        EXPECT_EQ(range.presentation, "screen");
        EXPECT_EQ(range.loupeOptions, LoupeOptions{});
    }
}

TEST(AutoZoom, ClickTimesComeFromTheButtonPressesOfThePackagesLog) {
    TemporaryDirectory folder;
    std::vector<MouseEvent> events = {
        MouseEvent("mouseMoved", 0, 0, 1000), MouseEvent("mouseDown", 0, 0, 5000), MouseEvent("mouseUp", 0, 0, 5100),
        MouseEvent("mouseDragged", 0, 0, 7000), MouseEvent("rightMouseDown", 0, 0, 3000),
    };
    const fs::path package = ProjectPackageBuilder(folder / "Demo.tavrin")
                                 .clicks(events)
                                 .payload(ProjectPackageBuilder::ownPayload())
                                 .build();
    const ProjectDocument document = ProjectDocument::open(package);
    EXPECT_EQ(AutoZoom::clickSourceTimes(document), (std::vector<double>{5000, 3000}));
    EXPECT_EQ(spansOf(AutoZoom::defaultRanges(document, 2)), (Spans{{2700, 7500}}));
}

TEST(AutoZoom, UnreadableOrUnsafeLogsGiveNoClicks) {
    TemporaryDirectory folder;
    const auto documentWith = [&](const char* name, const std::function<void(ProjectPackageBuilder&)>& setUp) {
        ProjectPackageBuilder builder(folder / name);
        setUp(builder);
        return ProjectDocument::open(builder.payload(ProjectPackageBuilder::ownPayload()).build());
    };
    // A log outside the recording folder, reached by name or through a link, is not read.
    folder.write("secret.json", R"([{"type":"mouseDown","x":0,"y":0,"processTimeMs":15000}])");
    const auto byName = documentWith("ByName.tavrin", [](ProjectPackageBuilder& b) { b.clicks({}, "../../secret.json"); });
    EXPECT_TRUE(AutoZoom::clickSourceTimes(byName).empty());
    const auto byLink = documentWith("ByLink.tavrin", [](ProjectPackageBuilder& b) { b.clicks({}, "link.json"); });
    fs::remove(byLink.recordingPath() / "link.json");
    fs::create_symlink(folder / "secret.json", byLink.recordingPath() / "link.json");
    EXPECT_TRUE(AutoZoom::clickSourceTimes(byLink).empty());

    const auto malformed = documentWith("Malformed.tavrin", [](ProjectPackageBuilder& b) { b.clicksAt({5000}); });
    std::ofstream(malformed.recordingPath() / ProjectPackageBuilder::clicksFile) << R"([{"type":"mouseDown"}])";
    EXPECT_TRUE(AutoZoom::clickSourceTimes(malformed).empty());

    const auto noScreen = documentWith("NoScreen.tavrin", [](ProjectPackageBuilder& b) { b.screen(0, "none").clicksAt({5000}); });
    EXPECT_TRUE(AutoZoom::clickSourceTimes(noScreen).empty());

    const auto device = documentWith("Device.tavrin", [](ProjectPackageBuilder& b) { b.screen(60'000, "externalDevice").clicksAt({5000}); });
    EXPECT_EQ(AutoZoom::clickSourceTimes(device).size(), 1u);
    EXPECT_TRUE(AutoZoom::defaultRanges(device, 2).empty());
}

}  // namespace
}  // namespace tavrin
