#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "TavrinCore/Model/ExportRange.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

// An export center that records what it was asked.
struct RecordingHost : EditorHost {
    bool running = false;
    std::vector<ExportStart> starts;
    std::optional<std::string> readyLink;
    std::vector<std::string> copiedLinks;
    bool sharing = true;
    bool reduced = false;

    bool isExporting(const std::filesystem::path&) const override { return running; }
    bool startExport(ExportStart start) override {
        starts.push_back(std::move(start));
        return true;
    }
    std::optional<std::string> readyLinkURL(const RenderSession&, const std::filesystem::path&, const std::string&,
                                            const std::optional<ClosedRange>&) override {
        return readyLink;
    }
    void announceCopiedLink(const std::string& url) override { copiedLinks.push_back(url); }
    bool sharingEnabled() const override { return sharing; }
    bool reducesMotion() const override { return reduced; }
};

class EditorExport : public ::testing::Test {
protected:
    void SetUp() override {
        const auto package = recordingPackage(folder_.path() / "Demo 2026-01-02 10:11:12.tavrin");
        EditorModel::Options options;
        options.host = &host_;
        rig_ = std::make_unique<ModelRig>(package, folder_.path() / "settings.ini", options);
        ASSERT_TRUE(rig_->load());
        ASSERT_TRUE(rig_->quiet());
    }
    EditorModel& model() { return *rig_->model; }

    TemporaryDirectory folder_;
    RecordingHost host_;
    std::unique_ptr<ModelRig> rig_;
};

TEST_F(EditorExport, TheRangeAndTitleFollowTheChoices) {
    model().updateScene(true, [](ProjectScene& scene) { scene.tavrinExportRange = ExportRange(500.0, 1500.0); });
    model().setExportPickerOpen(true);
    model().startExport(ExportTarget::file, ExportSettingsKind::editor, "  ", false);
    model().startExport(ExportTarget::file, ExportSettingsKind::editor, " Launch ", true);
    ASSERT_EQ(host_.starts.size(), 2u);
    EXPECT_EQ(host_.starts[0].rangeMs, (ClosedRange{500, 1500}));
    EXPECT_EQ(host_.starts[0].title, model().projectName());
    EXPECT_FALSE(host_.starts[1].rangeMs);
    EXPECT_EQ(host_.starts[1].title, "Launch");
    EXPECT_FALSE(model().isExportPickerOpen());

    host_.starts[0].onFailure("disk full");
    EXPECT_EQ(model().exportMessage(), "Couldn\u2019t export. disk full");

    // The menu: the clipboard takes the picker's settings, a file the card's; with no range, the whole timeline.
    model().updateScene(true, [](ProjectScene& scene) { scene.tavrinExportRange.reset(); });
    model().quickExport(ExportTarget::clipboard);
    model().quickExport(ExportTarget::file);
    EXPECT_EQ(host_.starts[2].settings, ExportSettingsKind::editor);
    EXPECT_EQ(host_.starts[3].settings, ExportSettingsKind::widget);
    EXPECT_FALSE(host_.starts[3].rangeMs);
}

TEST_F(EditorExport, ARunningExportOrTheExportScreenRefusesEveryStart) {
    host_.running = true;
    model().startExport(ExportTarget::file, ExportSettingsKind::editor, std::nullopt, false);
    model().openSharePicker();
    host_.running = false;
    model().setExportScreenShown(true);
    model().startExport(ExportTarget::file, ExportSettingsKind::editor, std::nullopt, false);
    EXPECT_TRUE(host_.starts.empty());
    EXPECT_FALSE(model().isSharePickerOpen());

    model().setExportScreenShown(false);
    model().openSharePicker();
    EXPECT_TRUE(model().isSharePickerOpen());
    host_.sharing = false;
    model().setSharePickerOpen(false);
    model().openSharePicker();
    EXPECT_FALSE(model().isSharePickerOpen());
}

TEST_F(EditorExport, AReadyLinkOfTheSameContentIsCopiedInsteadOfUploadedAgain) {
    host_.readyLink = "https://share.example/v/abc";
    model().startExport(ExportTarget::link, ExportSettingsKind::editor, "Demo", false);
    EXPECT_TRUE(host_.starts.empty());
    EXPECT_EQ(host_.copiedLinks, std::vector<std::string>{"https://share.example/v/abc"});
    host_.readyLink.reset();
    model().startExport(ExportTarget::link, ExportSettingsKind::editor, "Demo", false);
    EXPECT_EQ(host_.starts.size(), 1u);
}

TEST_F(EditorExport, TheExportStillComesWithinItsDeadlineOrNotAtAll) {
    struct Case {
        bool reduced;
        bool answers;
        bool expectStill;
    };
    for (const Case c : {Case{false, true, true}, Case{false, false, false}, Case{true, true, false}}) {
        host_.reduced = c.reduced;
        model().captureWindow = [answers = c.answers](std::function<void(std::optional<QImage>)> deliver) {
            if (answers) {
                deliver(QImage(4, 4, QImage::Format_RGBA8888));
            }
        };
        bool done = false;
        std::optional<QImage> still;
        const auto start = std::chrono::steady_clock::now();
        model().takeExportStill([&](std::optional<QImage> image) {
            done = true;
            still = std::move(image);
        });
        ASSERT_TRUE(pumpUntil([&] { return done; }, 2s));
        EXPECT_EQ(still.has_value(), c.expectStill);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    }
}

}  // namespace
}  // namespace tavrin::testing
