#include "TavrinCore/Motion/TakeWindows.h"

#include <gtest/gtest.h>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Platform/FileSystem.h"

namespace tavrin {
namespace {

using Listed = TakeWindows::ListedWindow;
using Window = TakeWindows::Window;

// The main display of a two-display desktop, to the right of another.
const Rect display(1280, 0, 1920, 1080);

TEST(TakeWindowsSelection, PicksOnlyTheChosenVisibleWindowsOnTheDisplayClippedToIt) {
    const std::vector<Listed> listing{
        {1, 10, 0, 1, Rect(1380, 100, 400, 300)},     // kept
        {2, 10, 0, 1, Rect(1380, 100, 39, 300)},      // 39 wide
        {3, 10, 0, 1, Rect(1380, 100, 400, 39)},      // 39 high
        {4, 10, 0, 1, Rect(100, 100, 400, 300)},      // wholly on the other display
        {5, 10, -1, 1, Rect(1380, 100, 400, 300)},    // negative layer
        {6, 10, 0, 0, Rect(1380, 100, 400, 300)},     // transparent
        {7, 11, 0, 1, Rect(1380, 100, 400, 300)},     // another process
        {8, 10, 0, 1, Rect(1380, 100, 400, 300)},     // excepted
        {9, 12, 3, 0.5, Rect(1180, 1000, 200, 200)},  // partly off the display: clipped
        {10, 10, 0, 1, Rect(1380, 100, 40, 40)},      // exactly 40 each way
    };
    const auto picked = TakeWindows::select(listing, {10, 12}, {8}, display);
    EXPECT_EQ(picked, (std::vector<Window>{{1, 100, 100, 400, 300}, {9, 0, 1000, 100, 80}, {10, 100, 100, 40, 40}}));
    EXPECT_TRUE(TakeWindows::select(listing, {}, {}, display).empty());
}

TEST(TakeWindowsTrack, NotesOnlyChangesAndHoldsSamplesBetweenThem) {
    TakeWindows track;
    track.note(0, {});
    track.note(16, {});
    track.note(33, {{1, 0, 0, 100, 100}});
    track.note(50, {{1, 0, 0, 100, 100}});
    // One point of movement is a change.
    track.note(66, {{1, 1, 0, 100, 100}});
    ASSERT_EQ(track.samples.size(), 3u);
    EXPECT_EQ(track.samples[0].ms, 0);
    EXPECT_EQ(track.samples[1].ms, 33);
    EXPECT_EQ(track.samples[2].ms, 66);
}

TEST(TakeWindowsFile, WritesSortedCompactJSONThatReadsBack) {
    testing::TemporaryDirectory package;
    TakeWindows track;
    track.note(12.5, {{7, 10, 20, 300, 200}});
    track.radii[7] = 10.5;
    track.write(package.path());
    EXPECT_EQ(TakeWindows::url(package.path()), package.path() / "take_windows.json");
    EXPECT_EQ(FileSystem::read(TakeWindows::url(package.path())),
              R"({"radii":{"7":10.5},"samples":[{"ms":12.5,"windows":[{"height":200,"id":7,"width":300,"x":10,)"
              R"("y":20}]}],"version":1})");
    EXPECT_EQ(TakeWindows::read(package.path()), track);
}

}  // namespace
}  // namespace tavrin
