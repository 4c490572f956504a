#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TavrinCore/AI/Tutorial/TutorialTimeline.h"
#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileBytes.h"

namespace tavrin {
namespace {

class TutorialTimelineFile : public ::testing::Test {
protected:
    void SetUp() override {
        package_ = std::filesystem::path(::testing::TempDir()) /
                   ("timeline-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".tavrin");
        std::filesystem::remove_all(package_);
        std::filesystem::create_directories(package_);
    }
    void TearDown() override { std::filesystem::remove_all(package_); }

    void writeFile(const std::string& text) const { std::ofstream(package_ / "tutorial.json") << text; }

    static TutorialTimeline timeline() {
        TutorialScript script;
        script.appBundleID = "org.gnome.TextEditor";
        script.appName = "Text Editor";
        script.summary = TutorialSummary{"Save", std::nullopt};
        script.steps = {TutorialStep{"b", TutorialAction::key("cmd+s"), "Save it.", std::nullopt, std::nullopt},
                        TutorialStep{"a", TutorialAction::wait(500), "Wait.", std::nullopt, std::nullopt}};
        return TutorialTimeline{script,
                                {{"b", {100, 350.5}}, {"a", {400, 900}}},
                                {{"b", Rect(0, 0, 800, 600)}},
                                {{"b", Rect(80, 50, 20, 10)}}};
    }

    std::filesystem::path package_;
};

TEST_F(TutorialTimelineFile, WritesSortedKeysAndReadsBackEqual) {
    const auto written = timeline();
    written.write(package_);
    const std::string text = *FileBytes::read(TutorialTimeline::url(package_));
    std::vector<std::size_t> at;
    for (const char* key : {"\"script\"", "\"step_frames\"", "\"step_targets\"", "\"step_times\"", "\"version\" : 1"}) {
        at.push_back(text.find(key));
        EXPECT_NE(at.back(), std::string::npos) << key;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    // The script's own keys are sorted too, and step ids inside each map.
    EXPECT_LT(text.find("\"app_bundle_id\""), text.find("\"app_name\""));
    EXPECT_LT(text.find("\"app_name\""), text.find("\"steps\""));
    EXPECT_LT(text.find("\"a\" : {\n      \"end_ms\""), text.find("\"b\" : {\n      \"end_ms\""));
    EXPECT_NE(text.find("\"start_ms\" : 100"), std::string::npos);
    EXPECT_EQ(TutorialTimeline::read(package_), written);
}

TEST_F(TutorialTimelineFile, NormalisesRectangles) {
    auto written = timeline();
    written.stepTargets = {{"b", Rect(100, 50, -20, 10)}};
    written.write(package_);
    const JSONTree file = JSONTree::parse(*FileBytes::read(TutorialTimeline::url(package_)));
    const JSONTree& target = *file.find("step_targets")->find("b");
    EXPECT_EQ(target.find("x")->number(), 80);
    EXPECT_EQ(target.find("y")->number(), 50);
    EXPECT_EQ(target.find("width")->number(), 20);
    EXPECT_EQ(target.find("height")->number(), 10);
    EXPECT_EQ(TutorialTimeline::read(package_)->stepTargets.at("b"), Rect(80, 50, 20, 10));
}

TEST_F(TutorialTimelineFile, EmptyMapsAreWrittenAndOptionalOnReading) {
    auto written = timeline();
    written.stepFrames.clear();
    written.stepTargets.clear();
    written.write(package_);
    const std::string text = *FileBytes::read(TutorialTimeline::url(package_));
    EXPECT_NE(text.find("\"step_frames\" : {}"), std::string::npos);
    EXPECT_NE(text.find("\"step_targets\" : {}"), std::string::npos);
    EXPECT_EQ(TutorialTimeline::read(package_), written);

    JSONTree file = JSONTree::parse(text);
    file.erase("step_frames");
    file["step_targets"] = JSONTree();
    writeFile(JSONTree::data(file, true));
    EXPECT_EQ(TutorialTimeline::read(package_), written);
}

TEST_F(TutorialTimelineFile, UnusableFilesReadAsNothing) {
    EXPECT_EQ(TutorialTimeline::read(package_), std::nullopt);
    timeline().write(package_);
    const JSONTree good = JSONTree::parse(*FileBytes::read(TutorialTimeline::url(package_)));
    const std::vector<std::function<void(JSONTree&)>> breakages{
        [](JSONTree& f) { f["version"] = JSONTree(2); },
        [](JSONTree& f) { f.erase("version"); },
        [](JSONTree& f) { f.erase("step_times"); },
        [](JSONTree& f) { f["step_times"] = JSONTree(); },
        [](JSONTree& f) { (*f.find("step_times"))["a"].erase("end_ms"); },
        [](JSONTree& f) { (*f.find("step_frames"))["b"]["x"] = JSONTree("0"); },
        [](JSONTree& f) { f.erase("script"); },
        [](JSONTree& f) { (*f.find("script"))["steps"] = JSONTree(7); },
    };
    for (std::size_t i = 0; i < breakages.size(); ++i) {
        JSONTree broken = good;
        breakages[i](broken);
        writeFile(JSONTree::data(broken, true));
        EXPECT_EQ(TutorialTimeline::read(package_), std::nullopt) << i;
    }
    writeFile("not json");
    EXPECT_EQ(TutorialTimeline::read(package_), std::nullopt);
}

TEST_F(TutorialTimelineFile, AFailedWriteLeavesTheOldFileWhole) {
    const auto old = timeline();
    old.write(package_);
    const auto before = FileBytes::read(TutorialTimeline::url(package_));
    auto changed = old;
    changed.stepTimes.clear();
    {
        const AtomicFile::ScopedFault fault(AtomicFile::Step::write, "tutorial.json");
        EXPECT_THROW(changed.write(package_), AtomicFileError);
    }
    EXPECT_EQ(FileBytes::read(TutorialTimeline::url(package_)), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(package_), std::filesystem::directory_iterator()), 1);
    EXPECT_THROW(old.write(package_ / "missing"), AtomicFileError);
}

TEST(TutorialTimelineCoding, EmbeddedFormUsesFieldNames) {
    TutorialTimeline timeline;
    timeline.script.appBundleID = "x";
    timeline.script.appName = "X";
    timeline.stepTimes = {{"s", {1, 2}}};
    const JSONTree tree = JSONTree::encode(timeline);
    EXPECT_NE(tree.find("stepTimes"), nullptr);
    EXPECT_NE(tree.find("stepFrames"), nullptr);
    EXPECT_NE(tree.find("stepTargets"), nullptr);
    EXPECT_EQ(tree.find("version"), nullptr);
    JSONTree reduced = tree;
    reduced.erase("stepFrames");
    reduced.erase("stepTargets");
    EXPECT_EQ(JSONTree::decode<TutorialTimeline>(reduced), timeline);
}

}  // namespace
}  // namespace tavrin
