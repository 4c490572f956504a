#include <gtest/gtest.h>

#include <mutex>

#include "EditorTestSupport.h"
#include "TavrinCore/Session/RenderSession.h"

namespace tavrin::testing {
namespace {

// A scan that reports what it was given and answers with a fixed plan.
class FakeScanner final : public EditorScanner {
public:
    void update(const AutoMaskSettings& settings) override {
        const std::lock_guard guard(lock);
        settingsFed.push_back(settings);
    }
    void update(const std::vector<ScanSource>& sources) override {
        const std::lock_guard guard(lock);
        sourcesFed.push_back(sources);
    }
    void prioritize(double) override {}
    void stop() override { stopped = true; }
    double progress() override { return 0.25; }
    bool hasFailed() override { return false; }
    CoverPlanSet plan() override {
        CoverPlanSet::Entry entry;
        entry.span = {0, 3000};
        entry.isHost = true;
        return CoverPlanSet({entry});
    }
    int dismissedCount() override { return 2; }
    void setChangeHandler(std::function<void()> handler) override {
        const std::lock_guard guard(lock);
        changeHandler = std::move(handler);
    }

    std::mutex lock;
    std::vector<AutoMaskSettings> settingsFed;
    std::vector<std::vector<ScanSource>> sourcesFed;
    std::atomic<bool> stopped = false;
    std::function<void()> changeHandler;
};

struct HoldingHost : EditorHost {
    const RenderSession* holder = nullptr;
    const RenderSession* coverHolder() const override { return holder; }
};

class EditorAutoMask : public ::testing::Test {
protected:
    void SetUp() override {
        const auto package = recordingPackage(folder_.path() / "Demo.tavrin");
        EditorModel::Options options;
        options.host = &host_;
        options.scannerFactory = [this](const ProjectDocument&, const ProjectMedia&) {
            made_.push_back(std::make_shared<FakeScanner>());
            return made_.back();
        };
        rig_ = std::make_unique<ModelRig>(package, folder_.path() / "settings.ini", options);
        ASSERT_TRUE(rig_->load());
        ASSERT_TRUE(rig_->quiet());
    }
    EditorModel& model() { return *rig_->model; }
    void editSettings(const std::function<void(AutoMaskSettings&)>& change) {
        model().recordUndo(true);
        change(model().doc()->autoMask);
        model().changed();
    }
    bool coversShown() {
        return pumpUntil([&] { return model().session()->autoCovers().has_value() && model().autoMaskProgress() == 0.25; });
    }

    TemporaryDirectory folder_;
    HoldingHost host_;
    std::vector<std::shared_ptr<FakeScanner>> made_;
    std::unique_ptr<ModelRig> rig_;
};

TEST_F(EditorAutoMask, TheScanRunsWhileAHidingSwitchIsOnAndFollowsSettingsAndMedia) {
    EXPECT_TRUE(made_.empty());
    EXPECT_EQ(model().autoMaskProgress(), 1);

    editSettings([](AutoMaskSettings& settings) { settings.hidesFaces = true; });
    ASSERT_EQ(made_.size(), 1u);
    ASSERT_TRUE(coversShown());
    EXPECT_EQ(model().autoMaskDismissedCount(), 2);

    // New phrases: the same scanner, fed in order.
    editSettings([](AutoMaskSettings& settings) { settings.customPhrases = {"alpha"}; });
    editSettings([](AutoMaskSettings& settings) { settings.customPhrases = {"alpha", "beta"}; });
    // An edit of something else feeds nothing.
    model().updateScene(true, [](ProjectScene& scene) { scene.name = "Renamed scene"; });
    ASSERT_TRUE(pumpUntil([&] {
        const std::lock_guard guard(made_[0]->lock);
        return made_[0]->settingsFed.size() == 2;
    }));
    EXPECT_EQ(made_.size(), 1u);
    EXPECT_EQ(made_[0]->settingsFed[1].customPhrases, (std::vector<std::string>{"alpha", "beta"}));

    // A media reload keeps the scanner and hands it the new session's sources.
    bool reloaded = false;
    model().reloadMedia([&] { reloaded = true; });
    ASSERT_TRUE(pumpUntil([&] {
        const std::lock_guard guard(made_[0]->lock);
        return reloaded && made_[0]->sourcesFed.size() == 1;
    }));
    EXPECT_EQ(made_.size(), 1u);

    // Both switches off: the scan stops and its covers go.
    editSettings([](AutoMaskSettings& settings) { settings.hidesFaces = false; });
    EXPECT_FALSE(model().autoMaskScanner());
    EXPECT_FALSE(model().session()->autoCovers());
    EXPECT_EQ(model().autoMaskProgress(), 1);
    EXPECT_EQ(model().autoMaskDismissedCount(), 0);
    ASSERT_TRUE(pumpUntil([&] { return made_[0]->stopped.load(); }));
}

TEST_F(EditorAutoMask, ANewDocumentGetsANewScanner) {
    editSettings([](AutoMaskSettings& settings) { settings.hidesSensitiveData = true; });
    ASSERT_EQ(made_.size(), 1u);
    bool done = false;
    model().rename("Other name", [&] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done && model().pendingWork() == 0; }));
    ASSERT_EQ(made_.size(), 2u);
    EXPECT_TRUE(pumpUntil([&] { return made_[0]->stopped.load(); }));
    EXPECT_EQ(model().autoMaskScanner(), made_[1]);
}

TEST_F(EditorAutoMask, CoversAnExportHoldsAreLeftAlone) {
    host_.holder = model().session().get();
    editSettings([](AutoMaskSettings& settings) { settings.hidesFaces = true; });
    ASSERT_TRUE(pumpUntil([&] { return model().autoMaskProgress() == 0.25; }));
    EXPECT_FALSE(model().session()->autoCovers());
    editSettings([](AutoMaskSettings& settings) { settings.hidesFaces = false; });
    EXPECT_EQ(model().autoMaskProgress(), 1);
}

}  // namespace
}  // namespace tavrin::testing
