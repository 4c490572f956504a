#include <gtest/gtest.h>

#include <map>

#include "EditorTestSupport.h"
#include "TavrinCore/Model/BackgroundConfig.h"
#include "TavrinCore/Session/RenderSession.h"

namespace tavrin::testing {
namespace {

// Counts the notifications of each field.
struct FieldCounter {
    std::map<EditorField, int> counts;
    explicit FieldCounter(EditorModel& model) {
        model.observers().subscribe([this](EditorField field) { ++counts[field]; });
    }
    int operator[](EditorField field) const {
        const auto found = counts.find(field);
        return found == counts.end() ? 0 : found->second;
    }
};

ZoomRange zoom(std::string id, double startMs, double endMs, std::string type = "manual") {
    ZoomRange range;
    range.id = std::move(id);
    range.zoom = 2;
    range.type = std::move(type);
    range.sourceStartMs = startMs;
    range.sourceEndMs = endMs;
    return range;
}

TEST(EditorModelState, WithoutADocumentReadsFallBackAndWritesAreDropped) {
    TemporaryDirectory folder;
    ModelRig rig(folder.path() / "My Project.tavrin", folder.path() / "settings.ini");
    EditorModel& model = *rig.model;
    FieldCounter counter(model);

    EXPECT_EQ(model.config(), ProjectConfig::defaults());
    EXPECT_FALSE(model.scene());
    EXPECT_EQ(model.projectName(), "My Project");
    EXPECT_TRUE(model.motionBlurEnabled());

    ProjectConfig louder = model.config();
    louder.audio.volume = 0.25;
    model.setConfig(louder);
    bool called = false;
    model.updateScene(true, [&](ProjectScene&) { called = true; });
    model.undo();

    EXPECT_FALSE(called);
    EXPECT_EQ(model.config().audio.volume, 1);
    EXPECT_TRUE(model.undoStack().empty());
    EXPECT_FALSE(model.isDirty());
    EXPECT_EQ(model.renderRevision(), 0);
    // Undo with nothing to undo still tells the stacks' observers, once each.
    EXPECT_EQ(counter[EditorField::undoStack], 1);
    EXPECT_EQ(counter[EditorField::redoStack], 1);

    model.transcriptDidChange(std::nullopt);
    EXPECT_EQ(model.renderRevision(), 1);
}

TEST(EditorModelState, SplitToolEndsMaskDrawingAndCameraPlacementAndEqualWritesStaySilent) {
    TemporaryDirectory folder;
    ModelRig rig(folder.path() / "Tools.tavrin", folder.path() / "settings.ini");
    EditorModel& model = *rig.model;
    FieldCounter counter(model);

    model.setDrawingMask(true);
    model.setPlacingLayoutCamera(true);
    model.setSplitToolActive(true);
    EXPECT_FALSE(model.isDrawingMask());
    EXPECT_FALSE(model.isPlacingLayoutCamera());

    // On again while on: the other tools end again.
    model.setDrawingMask(true);
    model.setSplitToolActive(true);
    EXPECT_FALSE(model.isDrawingMask());
    EXPECT_EQ(counter[EditorField::isSplitToolActive], 1);

    // Off leaves them alone.
    model.setDrawingMask(true);
    model.setSplitToolActive(false);
    EXPECT_TRUE(model.isDrawingMask());

    model.setSelectedZoomID("Z1");
    model.setSelectedZoomID("Z1");
    EXPECT_EQ(counter[EditorField::selectedZoomID], 1);
}

class EditorModelEditing : public ::testing::Test {
protected:
    void SetUp() override {
        package_ = recordingPackage(folder_.path() / "Demo.tavrin");
        rig_ = std::make_unique<ModelRig>(package_, folder_.path() / "settings.ini");
        ASSERT_TRUE(rig_->load());
        ASSERT_TRUE(model().session()) << model().loadError().value_or("");
        ASSERT_TRUE(rig_->quiet());
    }

    EditorModel& model() { return *rig_->model; }

    // Adds a zoom after `seconds` of the undo clock.
    void addZoomAfter(double seconds, const std::string& id) {
        rig_->undoClock->advance(seconds);
        model().updateScene(true, [&](ProjectScene& scene) { scene.zooms.push_back(zoom(id, 100, 900)); });
    }

    TemporaryDirectory folder_;
    std::filesystem::path package_;
    std::unique_ptr<ModelRig> rig_;
};

TEST_F(EditorModelEditing, LoadingBringsUpTheDocumentSessionAndDuration) {
    EXPECT_FALSE(model().loadError());
    EXPECT_DOUBLE_EQ(model().durationMs(), model().doc()->recordingDurationMs());
    EXPECT_GT(model().durationMs(), 2900);
    EXPECT_TRUE(model().videoOutput());
    EXPECT_FALSE(model().cameraOutput());
    EXPECT_FALSE(model().isDirty());
    EXPECT_EQ(model().projectName(), model().doc()->name);
}

TEST_F(EditorModelEditing, AnEditThatChangesNothingIsInvisible) {
    const std::int64_t revision = model().renderRevision();
    model().updateScene(true, [](ProjectScene&) {});
    EXPECT_TRUE(model().undoStack().empty());
    EXPECT_FALSE(model().isDirty());
    EXPECT_EQ(model().renderRevision(), revision);
    EXPECT_FALSE(model().isRebuildingPlayers());
}

TEST_F(EditorModelEditing, EditsCloseTogetherMergeIntoOneStep) {
    struct Case {
        std::vector<double> gapsSeconds;
        std::size_t steps;
    };
    const std::vector<Case> cases = {
        {{0, 0.5}, 1},
        {{0, 0.7}, 2},
        {{0, 0.6}, 1},
        {std::vector<double>(21, 0.5), 1},
        {{0, 0.7, 0.3, 0.7}, 3},
    };
    for (const Case& c : cases) {
        int n = 0;
        for (const double gap : c.gapsSeconds) {
            addZoomAfter(gap == 0 ? 10 : gap, "Z" + std::to_string(n++));
        }
        EXPECT_EQ(model().undoStack().size(), c.steps) << c.gapsSeconds.size() << " edits";
        // Undoing every step goes back to the state before the first edit.
        while (!model().undoStack().empty()) {
            model().undo();
        }
        EXPECT_TRUE(model().scene()->zooms.empty());
    }
}

TEST_F(EditorModelEditing, ForcedStepsAreNeverMergedAndTheHistoryKeepsTwoHundred) {
    model().recordUndo(true);
    model().recordUndo(true);
    EXPECT_EQ(model().undoStack().size(), 2u);
    for (int i = 0; i < 199; ++i) {
        model().recordUndo(true);
    }
    EXPECT_EQ(model().undoStack().size(), EditorModel::undoLimit);
}

TEST_F(EditorModelEditing, UndoAndRedoRestoreEveryDocumentValueExactly) {
    const EditorModel::Snapshot before{model().doc()->config, model().doc()->scenes, model().doc()->sources,
                                       model().doc()->autoMask};
    ProjectConfig quieter = model().config();
    quieter.audio.volume = 0.3;
    model().setConfig(quieter);
    addZoomAfter(5, "Z1");
    rig_->undoClock->advance(5);
    model().recordUndo(true);
    model().doc()->autoMask.customPhrases = {"secret"};
    model().doc()->autoMask.expandPx = 7;
    model().changed();
    const EditorModel::Snapshot after{model().doc()->config, model().doc()->scenes, model().doc()->sources,
                                      model().doc()->autoMask};
    ASSERT_EQ(model().undoStack().size(), 3u);

    for (int i = 0; i < 3; ++i) {
        model().undo();
    }
    EXPECT_EQ(model().doc()->config, before.config);
    EXPECT_EQ(model().doc()->scenes, before.scenes);
    EXPECT_EQ(model().doc()->autoMask, before.autoMask);
    EXPECT_TRUE(model().isDirty());

    for (int i = 0; i < 3; ++i) {
        model().redo();
    }
    EXPECT_EQ(model().doc()->config, after.config);
    EXPECT_EQ(model().doc()->scenes, after.scenes);
    EXPECT_EQ(model().doc()->autoMask, after.autoMask);
    EXPECT_TRUE(model().redoStack().empty());
}

TEST_F(EditorModelEditing, ANewEditEmptiesRedoAndAlwaysPushesAfterUndo) {
    addZoomAfter(5, "Z1");
    model().undo();
    ASSERT_EQ(model().redoStack().size(), 1u);
    // Within the merge window of the undone push, and still a step of its own.
    addZoomAfter(0.1, "Z2");
    EXPECT_EQ(model().undoStack().size(), 1u);
    EXPECT_TRUE(model().redoStack().empty());
    model().redo();
    EXPECT_EQ(model().scene()->zooms.size(), 1u);
    EXPECT_EQ(model().scene()->zooms.front().id, "Z2");

    model().setImportingClip(true);
    model().undo();
    EXPECT_EQ(model().scene()->zooms.size(), 1u);
}

TEST_F(EditorModelEditing, ADragIsOneStepWithOneMotionRebuildAtItsEnd) {
    FieldCounter counter(model());
    const std::int64_t revision = model().renderRevision();
    model().beginInteractiveEdit();
    for (int i = 0; i < 10; ++i) {
        rig_->undoClock->advance(1);
        model().updateScene(true, [&](ProjectScene& scene) { scene.zooms = {zoom("Z", 100, 900 + i * 10)}; });
    }
    EXPECT_TRUE(model().needsMotionRebuild());
    model().endInteractiveEdit();
    EXPECT_EQ(model().undoStack().size(), 1u);
    EXPECT_EQ(model().renderRevision(), revision + 11);
    EXPECT_EQ(counter[EditorField::needsMotionRebuild], 2);  // set once, cleared once
    EXPECT_FALSE(model().needsMotionRebuild());
    model().undo();
    EXPECT_TRUE(model().scene()->zooms.empty());
}

TEST_F(EditorModelEditing, OnlySliceEditsRebuildThePlayersAndChangeTheDuration) {
    FieldCounter counter(model());
    const double duration = model().durationMs();
    model().updateScene(true, [](ProjectScene& scene) { scene.zooms.push_back(zoom("Z", 100, 900)); });
    EXPECT_FALSE(model().isRebuildingPlayers());
    EXPECT_EQ(counter[EditorField::durationMs], 0);

    model().updateScene(true, [](ProjectScene& scene) { scene.slices.front().timeScale = 0.5; });
    EXPECT_TRUE(model().isRebuildingPlayers());
    EXPECT_DOUBLE_EQ(model().durationMs(), duration / 2);
    EXPECT_EQ(counter[EditorField::durationMs], 1);
    ASSERT_TRUE(rig_->quiet());

    // Three requests in a row: one rebuild at once and exactly one more after it.
    int rebuildNotes = 0;
    model().observers().subscribe([&](EditorField field) { rebuildNotes += field == EditorField::playerRebuild; });
    model().schedulePlayerRebuild();
    model().schedulePlayerRebuild();
    model().schedulePlayerRebuild();
    ASSERT_TRUE(rig_->quiet());
    EXPECT_EQ(rebuildNotes, 2);  // started, ended
    EXPECT_EQ(counter[EditorField::videoOutput], 3);  // the slice edit's, then two for the three requests
}

TEST_F(EditorModelEditing, ConfigurationWritesRecordOneStepAndRebuildPlayersOnlyForMutes) {
    model().setConfig(model().config());
    EXPECT_TRUE(model().undoStack().empty());
    EXPECT_FALSE(model().isDirty());

    const std::int64_t revision = model().renderRevision();
    ProjectConfig quieter = model().config();
    quieter.audio.volume = 0.2;
    model().setConfig(quieter);
    EXPECT_FALSE(model().isRebuildingPlayers());
    EXPECT_EQ(model().renderRevision(), revision + 1);
    EXPECT_EQ(model().undoStack().size(), 1u);

    ProjectConfig muted = model().config();
    muted.audio.muteMicrophone = true;
    model().setConfig(muted);
    EXPECT_TRUE(model().isRebuildingPlayers());
    EXPECT_EQ(model().undoStack().size(), 1u);  // merged: the same moment on the undo clock

    model().setMotionBlurEnabled(false);
    EXPECT_EQ(model().config().animations.motionBlurAmount, 0);
    ProjectConfig partly = model().config();
    partly.animations.motionBlurAmount = 0.35;
    model().setConfig(partly);
    EXPECT_TRUE(model().motionBlurEnabled());
    model().setMotionBlurEnabled(false);
    model().setMotionBlurEnabled(true);
    EXPECT_EQ(model().config().animations.motionBlurAmount, 1);
}

TEST_F(EditorModelEditing, ARecordingWithoutClicksTakesOnlyManualZooms) {
    ASSERT_FALSE(model().session()->usesAutomaticZooms());
    model().updateScene(true, [](ProjectScene& scene) {
        scene.zooms.push_back(zoom("Z", 100, 900, std::string(ZoomRange::followClickGroupsType)));
    });
    ASSERT_EQ(model().scene()->zooms.size(), 1u);
    EXPECT_EQ(model().scene()->zooms.front().type, ZoomRange::manualType);

    // An edit whose only effect the rule undoes is no edit.
    const std::int64_t revision = model().renderRevision();
    model().updateScene(true, [](ProjectScene& scene) {
        scene.zooms.front().type = std::string(ZoomRange::followClickGroupsType);
    });
    EXPECT_EQ(model().renderRevision(), revision);
}

}  // namespace
}  // namespace tavrin::testing

namespace tavrin::testing {
namespace {

TEST_F(EditorModelEditing, AMeshBackgroundIsPreparedWhenChosenAndRedrawnOnce) {
    ASSERT_FALSE(model().session()->meshTrack());
    const std::int64_t revision = model().renderRevision();
    ProjectConfig mesh = model().config();
    mesh.styles.background.type = std::string(BackgroundConfig::meshType);
    model().setConfig(mesh);
    EXPECT_EQ(model().renderRevision(), revision + 1);
    ASSERT_TRUE(pumpUntil([&] { return model().pendingWork() == 0; }));
    EXPECT_TRUE(model().session()->meshTrack());
    EXPECT_EQ(model().renderRevision(), revision + 2);
}

TEST_F(EditorModelEditing, WithoutACameraThereAreNoCameraFrames) {
    EXPECT_FALSE(model().cameraOutput());
    EXPECT_FALSE(model().cameraFrame(0));
    EXPECT_FALSE(model().cameraFrame(1000));
    // The cutout analysis of a project without a camera ends without a span.
    EXPECT_FALSE(model().session()->cutoutSpan());
}

}  // namespace
}  // namespace tavrin::testing
