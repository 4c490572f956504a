#include <gtest/gtest.h>

#include "Support/ProjectPackageBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Assets/AssetLibrary.h"
#include "TavrinCore/Model/ProjectDocument.h"

namespace fs = std::filesystem;

namespace tavrin {
namespace {

using testing::ProjectPackageBuilder;
using testing::TemporaryDirectory;
using testing::readFile;

JSONTree fileTree(const fs::path& file) { return JSONTree::parse(readFile(file)); }

const JSONTree& member(const JSONTree& tree, std::initializer_list<const char*> keys) {
    const JSONTree* node = &tree;
    for (const char* key : keys) {
        node = node->find(key);
        if (node == nullptr) {
            static const JSONTree missing;
            return missing;
        }
    }
    return *node;
}

// An asset library without wallpapers of any kind: new projects get the gradient background.
AssetLibrary& bareAssets() {
    static AssetLibrary library(std::nullopt, DesktopPictures{}, fs::temp_directory_path() / "tavrin-no-wallpapers");
    return library;
}

TEST(ProjectCreate, TakeWithoutClicksGetsItsProjectFilesAndNoBackup) {
    TemporaryDirectory folder;
    ProjectPackageBuilder builder(folder / "Take.tavrin");
    builder.screen(12'345);
    const fs::path package = builder.build();

    const ProjectDocument document = ProjectDocument::create(package, "My Take", builder.metadata(), false, bareAssets());
    EXPECT_EQ(document.name, "My Take");
    EXPECT_FALSE(fs::exists(package / "project.json.bak"));
    ASSERT_EQ(document.scenes.size(), 1u);
    EXPECT_TRUE(document.scenes[0].zooms.empty());
    ASSERT_EQ(document.scenes[0].slices.size(), 1u);
    EXPECT_EQ(document.scenes[0].slices[0].sourceEndMs, 12'345);

    const JSONTree project = fileTree(package / "project.json");
    const JSONTree& payload = member(project, {"json"});
    EXPECT_EQ(member(project, {"meta"}), ProjectEnvelope::defaultMeta());
    EXPECT_EQ(member(payload, {"version"}), JSONTree("4.0.0"));
    EXPECT_EQ(member(payload, {"id"}).string()->size(), 10u);
    EXPECT_EQ(member(payload, {"data"}), JSONTree::parse(R"({"recordingFlags": []})"));
    const JSONTree& date = member(payload, {"createdAt"});
    ASSERT_TRUE(date.isString());
    EXPECT_EQ(date.string()->size(), 24u);
    EXPECT_TRUE(date.string()->ends_with("Z"));
    EXPECT_EQ(member(payload, {"updatedAt"}), date);
    EXPECT_EQ(member(payload, {"lastSave"}), date);

    const JSONTree& scene = member(payload, {"scenes"}).arrayIf()->front();
    EXPECT_EQ(member(scene, {"name"}), JSONTree("Default"));
    EXPECT_EQ(member(scene, {"voiceOvers"}), JSONTree::array());

    EXPECT_EQ(fileTree(package / "meta.json"),
              JSONTree::parse(R"({"json": {"version": "4.0.2", "requiredVersion": "4.0.0", "createdAt": )" +
                              JSONTree::data(date, false) + R"(}, "meta": {"values": {"createdAt": ["Date"]}, "v": 1}})"));
    EXPECT_EQ(fileTree(package / "recording-markers.json"), JSONTree::parse(R"({"json": []})"));
}

TEST(ProjectCreate, ConfigurationForNewRecordings) {
    TemporaryDirectory folder;
    ProjectPackageBuilder builder(folder / "Take.tavrin");
    const fs::path package = builder.build();
    const ProjectDocument document = ProjectDocument::create(package, "Take", builder.metadata(), false, bareAssets());
    EXPECT_EQ(document.config.animations.screenMovementSpring, (SpringConfig{170, 50, 3, true, 0.002}));
    EXPECT_EQ(document.config.animations.mouseMovementSpring.value, (SpringConfig{470, 70, 3, true, 0.002}));
    EXPECT_EQ(document.config.captions.boxStyle, "material");
    EXPECT_TRUE(document.config.camera.faceTracking());
    EXPECT_FALSE(document.autoMask.isOn());

    const JSONTree config = member(fileTree(package / "project.json"), {"json", "config"});
    EXPECT_EQ(member(config, {"animations", "motionBlurAmount"}), JSONTree(0));
    EXPECT_EQ(member(config, {"processing"}), JSONTree::parse(R"({"improveRecordingQuality01": 0.5})"));
    const JSONTree& background = member(config, {"styles", "background"});
    EXPECT_EQ(member(background, {"type"}), JSONTree("gradient"));
    EXPECT_EQ(member(background, {"gradient"}), member(ProjectConfig::defaultsJSON(), {"styles", "background", "gradient"}));

    const JSONTree withWallpaper = ProjectDocument::newRecordingConfig(true, std::string("desktop/backgrounds/a.jpg"));
    EXPECT_EQ(member(withWallpaper, {"styles"}),
              JSONTree::parse(R"({"background": {"type": "system", "systemName": "desktop/backgrounds/a.jpg"}})"));
    EXPECT_EQ(member(withWallpaper, {"processing"}),
              JSONTree::parse(R"({"autoMaskSensitiveData": true, "autoMaskFaces": true})"));
}

TEST(ProjectCreate, PrivateInformationHidingTurnsBothSwitchesOn) {
    TemporaryDirectory folder;
    ProjectPackageBuilder builder(folder / "Take.tavrin");
    const fs::path package = builder.build();
    const ProjectDocument document = ProjectDocument::create(package, "Take", builder.metadata(), true, bareAssets());
    EXPECT_TRUE(document.autoMask.hidesSensitiveData);
    EXPECT_TRUE(document.autoMask.hidesFaces);
}

TEST(ProjectCreate, TakeWithClicksStartsWithAutomaticZoomsAndABackupOfTheFirstFile) {
    TemporaryDirectory folder;
    ProjectPackageBuilder builder(folder / "Take.tavrin");
    builder.screen(60'000).clicksAt({5000, 6000, 12'000});
    const fs::path package = builder.build();
    const ProjectDocument document = ProjectDocument::create(package, "Take", builder.metadata(), false, bareAssets());

    ASSERT_EQ(document.scenes[0].zooms.size(), 2u);
    for (const auto& zoom : document.scenes[0].zooms) {
        EXPECT_EQ(zoom.type, "follow-click-groups");
        EXPECT_EQ(zoom.zoom, 2);
    }
    const JSONTree backup = fileTree(package / "project.json.bak");
    EXPECT_EQ(member(backup, {"json", "scenes"}).arrayIf()->front().find("zooms")->arrayIf()->size(), 0u);
    EXPECT_EQ(member(fileTree(package / "project.json"), {"json", "scenes"}).arrayIf()->front().find("zooms")->arrayIf()->size(),
              2u);
    EXPECT_EQ(ProjectDocument::open(package).scenes[0].zooms, document.scenes[0].zooms);
}

TEST(ProjectCreate, TakeWithoutScreenRecorderStoresAnEmptySlice) {
    TemporaryDirectory folder;
    ProjectPackageBuilder builder(folder / "Take.tavrin");
    builder.screen(0, "none");
    const fs::path package = builder.build();
    ProjectDocument document = ProjectDocument::create(package, "Take", builder.metadata(), false, bareAssets());
    ASSERT_EQ(document.scenes[0].slices.size(), 1u);
    EXPECT_EQ(document.scenes[0].slices[0].sourceEndMs, 0);
    document.save();
    const JSONTree saved = fileTree(package / "project.json");
    EXPECT_EQ(member(saved, {"json", "scenes"}).arrayIf()->front().find("slices")->arrayIf()->size(), 1u)
        << "a stored slice, not an implicit one";
}

TEST(ProjectCreate, MissingMetadataFailsAfterTheFilesAreWritten) {
    TemporaryDirectory folder;
    ProjectPackageBuilder builder(folder / "Take.tavrin");
    const fs::path package = builder.withoutMetadata().build();
    EXPECT_THROW(ProjectDocument::create(package, "Take", builder.metadata(), false, bareAssets()), TavrinError);
    EXPECT_TRUE(fs::exists(package / "project.json"));
    EXPECT_TRUE(fs::exists(package / "meta.json"));
    EXPECT_TRUE(fs::exists(package / "recording-markers.json"));
}

}  // namespace
}  // namespace tavrin
