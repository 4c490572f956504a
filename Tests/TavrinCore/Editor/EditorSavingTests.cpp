#include <gtest/gtest.h>

#include <fstream>

#include "EditorTestSupport.h"
#include "Support/ProjectPackageBuilder.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Session/RenderSession.h"

namespace tavrin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string projectText(const fs::path& package) { return FileBytes::read(package / "project.json").value_or(""); }

// Rewrites the package's project.json through a change of its tree.
void editProjectJSON(const fs::path& package, const std::function<void(JSONTree&)>& change) {
    JSONTree root = JSONTree::parse(projectText(package));
    change(root);
    std::ofstream(package / "project.json", std::ios::trunc) << JSONTree::data(root, true);
}

ZoomRange emptyZoom() {
    ZoomRange range;
    range.id = "EMPTY";
    range.type = "manual";
    range.sourceStartMs = 500;
    range.sourceEndMs = 500;
    return range;
}

class EditorSaving : public ::testing::Test {
protected:
    fs::path settingsFile() const { return folder_.path() / "settings.ini"; }
    std::unique_ptr<ModelRig> open(const fs::path& package) {
        auto rig = std::make_unique<ModelRig>(package, settingsFile());
        EXPECT_TRUE(rig->load());
        EXPECT_TRUE(rig->quiet());
        return rig;
    }
    void addZoom(EditorModel& model, const std::string& id) {
        model.updateScene(true, [&](ProjectScene& scene) {
            ZoomRange range = emptyZoom();
            range.id = id;
            range.sourceEndMs = 900;
            scene.zooms.push_back(range);
        });
    }

    TemporaryDirectory folder_;
};

TEST_F(EditorSaving, APackageThatCantBeReadLeavesTheModelEmptyAndTheDiskAlone) {
    const fs::path package = ProjectPackageBuilder(folder_.path() / "Broken.tavrin").projectText("{\"meta\": {}}").build();
    const auto before = folderContents(package);
    ModelRig rig(package, settingsFile());
    ASSERT_TRUE(rig.load());
    EXPECT_EQ(rig.model->loadError(), "Invalid project: project.json has no `json` payload");
    EXPECT_FALSE(rig.model->doc());
    EXPECT_FALSE(rig.model->session());
    EXPECT_EQ(folderContents(package), before);

    std::optional<EditorModel::RestFrame> still = EditorModel::RestFrame{};
    rig.model->restFrame(0, [&](std::optional<EditorModel::RestFrame> frame) { still = std::move(frame); });
    EXPECT_FALSE(still);
}

TEST_F(EditorSaving, AnInvertedRangeIsDroppedOnLoadAndSavedAboutASecondLater) {
    const fs::path package = recordingPackage(folder_.path() / "Demo.tavrin");
    {
        ProjectDocument document = ProjectDocument::open(package);
        document.scenes.front().zooms.push_back(emptyZoom());
        document.save();
    }
    const auto start = std::chrono::steady_clock::now();
    auto rig = open(package);
    EXPECT_TRUE(rig->model->scene()->zooms.empty());
    EXPECT_TRUE(rig->model->isDirty());
    ASSERT_TRUE(pumpUntil([&] { return !rig->model->isDirty(); }, 5s));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms);
    EXPECT_TRUE(ProjectDocument::open(package).scenes.front().zooms.empty());
}

TEST_F(EditorSaving, TheAutosaveWritesOneSecondAfterTheLastEditOfABurst) {
    const fs::path package = recordingPackage(folder_.path() / "Demo.tavrin");
    auto rig = open(package);
    const std::string saved = projectText(package);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) {
        addZoom(*rig->model, "Z" + std::to_string(i));
        pumpFor(400ms);
    }
    // The last edit was about 0.8 s in: nothing is written before about 1.8 s.
    pumpUntil([&] { return std::chrono::steady_clock::now() - start >= 1600ms; });
    EXPECT_EQ(projectText(package), saved);
    EXPECT_TRUE(rig->model->isDirty());
    ASSERT_TRUE(pumpUntil([&] { return !rig->model->isDirty(); }, 3s));
    EXPECT_EQ(ProjectDocument::open(package).scenes.front().zooms.size(), 3u);
}

TEST_F(EditorSaving, TheAutosaveWaitsForADragToEnd) {
    const fs::path package = recordingPackage(folder_.path() / "Demo.tavrin");
    auto rig = open(package);
    rig->model->beginInteractiveEdit();
    addZoom(*rig->model, "Z");
    pumpFor(2500ms);
    EXPECT_TRUE(rig->model->isDirty());
    rig->model->endInteractiveEdit();
    ASSERT_TRUE(pumpUntil([&] { return !rig->model->isDirty(); }, 3s));
}

TEST_F(EditorSaving, TheLastPlaybackPositionIsRestoredWhenItsSourceTimeIsPlayed) {
    struct Case {
        double sliceStartMs;
        double expectedMs;
    };
    for (const Case c : {Case{0, 1500}, Case{2000, 0}}) {
        const fs::path package = recordingPackage(folder_.path() / ("Start " + std::to_string(c.sliceStartMs) + ".tavrin"));
        editProjectJSON(package, [&](JSONTree& root) {
            JSONTree& json = root["json"];
            json["data"][EditorModel::lastPlaybackPositionKey] = JSONTree(1500.0);
            JSONTree& scene = json["scenes"].arrayIf()->front();
            scene["slices"].arrayIf()->front()["sourceStartMs"] = JSONTree(c.sliceStartMs);
        });
        auto rig = open(package);
        EXPECT_DOUBLE_EQ(rig->model->currentMs(), c.expectedMs) << c.sliceStartMs;
    }
}

TEST_F(EditorSaving, ASaveIntoAPackageThatWentAwayIsReportedAndRecreatesNothing) {
    const fs::path package = recordingPackage(folder_.path() / "Demo.tavrin");
    auto rig = open(package);
    fs::rename(package, folder_.path() / "Elsewhere.tavrin");
    addZoom(*rig->model, "Z");
    rig->model->save();
    ASSERT_TRUE(rig->model->exportMessage());
    EXPECT_EQ(rig->model->exportMessage()->rfind(EditorModel::saveFailedPrefix, 0), 0u) << *rig->model->exportMessage();
    EXPECT_TRUE(rig->model->isDirty());
    EXPECT_FALSE(fs::exists(package));
}

TEST_F(EditorSaving, SavingADedaruVividaPackageMovesTheEditorToAnOwnPackageBesideIt) {
    const fs::path own = recordingPackage(folder_.path() / "Demo.tavrin");
    const fs::path legacy = folder_.path() / "Demo.dedaruvivida";
    fs::copy(own, legacy, fs::copy_options::recursive);
    const auto before = folderContents(legacy);
    auto rig = open(legacy);
    addZoom(*rig->model, "Z");
    rig->model->saveNow();

    const fs::path moved = folder_.path() / "Demo 2.tavrin";
    EXPECT_EQ(rig->model->url(), moved);
    EXPECT_EQ(rig->model->exportMessage(), "Saved as a Tavrin project: Demo 2.tavrin");
    EXPECT_FALSE(rig->model->isDirty());
    EXPECT_EQ(folderContents(legacy), before);
    EXPECT_EQ(ProjectDocument::open(moved).scenes.front().zooms.size(), 1u);
    ASSERT_TRUE(rig->quiet());
    ASSERT_TRUE(pumpUntil([&] { return !rig->model->isSavingCopy(); }));
    EXPECT_EQ(rig->settings->value(EditorModel::lastProjectPathKey).toString().toStdString(), moved.string());

    // Editing goes on in the own package.
    addZoom(*rig->model, "Y");
    rig->model->save();
    EXPECT_EQ(ProjectDocument::open(moved).scenes.front().zooms.size(), 2u);
}

TEST_F(EditorSaving, TheAutosaveOfADedaruVividaPackageMovesItInTheBackground) {
    const fs::path own = recordingPackage(folder_.path() / "Demo.tavrin");
    const fs::path legacy = folder_.path() / "Old.dedaruvivida";
    fs::copy(own, legacy, fs::copy_options::recursive);
    auto rig = open(legacy);
    bool transcribing = true;
    rig->model->captionsAreWorking = [&] { return transcribing; };
    addZoom(*rig->model, "Z");
    // Each autosave postpones the move while captions are made.
    pumpFor(2500ms);
    EXPECT_EQ(rig->model->url(), legacy);
    transcribing = false;
    ASSERT_TRUE(pumpUntil([&] { return rig->model->url() == folder_.path() / "Old.tavrin"; }, 5s));
    ASSERT_TRUE(pumpUntil([&] { return !rig->model->isSavingCopy() && rig->model->pendingWork() == 0; }));
    EXPECT_FALSE(rig->model->isDirty());
    EXPECT_EQ(rig->model->doc()->path(), folder_.path() / "Old.tavrin");
    EXPECT_TRUE(rig->model->session());
}

TEST_F(EditorSaving, SaveAsSwitchesToTheCopyAndLeavesTheOpenPackageAsSaved) {
    const fs::path package = recordingPackage(folder_.path() / "Demo.tavrin");
    auto rig = open(package);
    const std::string saved = projectText(package);
    addZoom(*rig->model, "Z");

    bool done = false;
    rig->model->saveAs(package, true, [&] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(rig->model->url(), package);
    EXPECT_TRUE(rig->model->exportMessage());
    EXPECT_TRUE(rig->model->isDirty());
    EXPECT_FALSE(rig->model->isSavingCopy());

    const fs::path copy = folder_.path() / "Copy.tavrin";
    done = false;
    rig->model->saveAs(copy, true, [&] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(rig->model->url(), copy);
    EXPECT_FALSE(rig->model->isDirty());
    EXPECT_EQ(projectText(package), saved);
    EXPECT_EQ(ProjectDocument::open(copy).scenes.front().zooms.size(), 1u);
    EXPECT_TRUE(rig->model->session());
}

TEST_F(EditorSaving, RenamingMovesThePackageAndEditingGoesOn) {
    const fs::path package = recordingPackage(folder_.path() / "Demo.tavrin");
    auto rig = open(package);
    addZoom(*rig->model, "Z");
    rig->model->doc()->autoMask.customPhrases = {"unsaved"};

    bool done = false;
    rig->model->rename("   ", [&] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(rig->model->url(), package);

    done = false;
    rig->model->rename("  Final cut ", [&] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    const fs::path renamed = folder_.path() / "Final cut.tavrin";
    EXPECT_EQ(rig->model->url(), renamed);
    EXPECT_EQ(rig->model->projectName(), "Final cut");
    EXPECT_FALSE(fs::exists(package));
    EXPECT_EQ(rig->settings->value(EditorModel::lastProjectPathKey).toString().toStdString(), renamed.string());
    // Edits not yet saved went with the package.
    EXPECT_EQ(rig->model->scene()->zooms.size(), 1u);
    EXPECT_EQ(rig->model->doc()->autoMask.customPhrases, std::vector<std::string>{"unsaved"});

    rig->model->save();
    EXPECT_EQ(ProjectDocument::open(renamed).scenes.front().zooms.size(), 1u);
    EXPECT_FALSE(fs::exists(package));
}

TEST_F(EditorSaving, MediaReloadsAskedForDuringAPassCostOneMorePass) {
    const fs::path package = recordingPackage(folder_.path() / "Demo.tavrin");
    auto rig = open(package);
    int sessions = 0;
    rig->model->observers().subscribe([&](EditorField field) { sessions += field == EditorField::session; });
    int returned = 0;
    for (int i = 0; i < 4; ++i) {
        rig->model->reloadMedia([&] { ++returned; });
    }
    EXPECT_EQ(returned, 0);
    ASSERT_TRUE(pumpUntil([&] { return returned == 4; }));
    EXPECT_EQ(sessions, 2);
    EXPECT_DOUBLE_EQ(rig->model->durationMs(), rig->model->doc()->recordingDurationMs());
}

}  // namespace
}  // namespace tavrin::testing
