#include <gtest/gtest.h>

#include <set>

#include "TavrinCore/Menus/RecordingOptionsLayout.h"
#include "TavrinCore/Menus/StatusMenuLayout.h"

namespace tavrin {
namespace {

TEST(RecordingOptionsLayout, RowsAndTitles) {
    using Kind = RecordingOption::Kind;
    std::vector<std::string> lines;
    for (const RecordingOptionsRow& row : RecordingOptionsLayout::rows()) {
        if (const auto* header = std::get_if<RecordingOptionsRow::Header>(&row.value)) {
            lines.push_back("# " + header->title);
        } else if (const auto* option = std::get_if<RecordingOption>(&row.value)) {
            lines.push_back(RecordingOptionsLayout::title(*option));
        } else {
            lines.push_back("---");
        }
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "# While recording", "Hide desktop icons", "Show Tavrin windows", "Capture keystrokes",
                         "Hide dock icon", "---", "# Timer", "None", "3 seconds", "5 seconds", "10 seconds", "---",
                         "# System audio", "None", "All apps", "Selected apps", "---", "Settings…"}));
    EXPECT_EQ(RecordingOptionsLayout::rows()[7], RecordingOptionsRow{RecordingOption::timer(0)});
    EXPECT_NE(RecordingOption::timer(0), RecordingOption::of(Kind::systemAudioNone));
    EXPECT_NE(RecordingOption::timer(3), RecordingOption::timer(5));
    EXPECT_EQ(RecordingOptionsLayout::title(RecordingOption::timer(7)), "7 seconds");
}

TEST(StatusMenuLayout, RowsDifferOnlyInTheirFirstRow) {
    const std::vector<StatusMenuRow> idle = StatusMenuLayout::rows(false);
    const std::vector<StatusMenuRow> recording = StatusMenuLayout::rows(true);
    ASSERT_EQ(idle.size(), 23u);
    ASSERT_EQ(recording.size(), 23u);
    EXPECT_EQ(idle.front(), StatusMenuRow{StatusMenuCommand::newRecording});
    EXPECT_EQ(recording.front(), StatusMenuRow{StatusMenuCommand::stopRecording});
    EXPECT_TRUE(std::equal(idle.begin() + 1, idle.end(), recording.begin() + 1));

    std::vector<std::string> titles;
    for (const StatusMenuRow& row : idle) {
        const auto* command = std::get_if<StatusMenuCommand>(&row.value);
        titles.push_back(command ? StatusMenuLayout::title(*command, {}) : "---");
    }
    EXPECT_EQ(titles, (std::vector<std::string>{
                          "New Recording…", "---", "Record Display", "Record Window", "Record Area", "Record Device",
                          "Show Prompter", "---", "Capture Area", "Capture Previous Area", "Capture Window",
                          "Capture Display", "Scrolling Capture", "Capture Text/QR", "Capture Device",
                          "Open from Clipboard", "---", "Open Project…", "Open Last Project", "---", "Settings…",
                          "Send Feedback…", "Quit Tavrin"}));
}

TEST(StatusMenuLayout, DeviceTitlesNameASingleDevice) {
    using C = StatusMenuCommand;
    const std::vector<std::string> one = {"iPad"};
    const std::vector<std::string> two = {"iPhone", "iPad"};
    EXPECT_EQ(StatusMenuLayout::title(C::recordDevice, one), "Record \u201CiPad\u201D\u2026");
    EXPECT_EQ(StatusMenuLayout::title(C::captureDevice, one), "Capture \u201CiPad\u201D\u2026");
    EXPECT_EQ(StatusMenuLayout::title(C::recordDevice, two), "Record Device");
    EXPECT_EQ(StatusMenuLayout::title(C::captureDevice, {}), "Capture Device");
    EXPECT_EQ(StatusMenuLayout::title(C::recordArea, one), "Record Area");
    EXPECT_EQ(StatusMenuLayout::title(C::stopRecording, one), "Stop Recording");
}

}  // namespace
}  // namespace tavrin
