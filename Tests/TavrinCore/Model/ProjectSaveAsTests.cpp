#include <gtest/gtest.h>

#include "Support/ProjectPackageBuilder.h"
#include "Support/SmallFileSystem.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Platform/AtomicFile.h"

namespace fs = std::filesystem;

namespace tavrin {
namespace {

using testing::ProjectPackageBuilder;
using testing::TemporaryDirectory;
using testing::folderContents;
using testing::readFile;

class ProjectSaveAsTest : public ::testing::Test {
protected:
    fs::path package(const std::string& name, JSONTree payload = ProjectPackageBuilder::ownPayload()) {
        return ProjectPackageBuilder(folder_ / name).payload(std::move(payload)).build();
    }
    std::string copyError(const fs::path& from, const fs::path& to, bool replacing) {
        try {
            ProjectDocument::copyPackage(from, to, replacing);
        } catch (const StudioError& error) {
            return error.description();
        }
        return "copied";
    }
    // No temporary package is left beside the destination.
    void expectNoHiddenPackages() {
        for (const auto& entry : fs::directory_iterator(folder_.path())) {
            EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
        }
    }

    TemporaryDirectory folder_;
};

TEST_F(ProjectSaveAsTest, CopyGetsANewIdTheDestinationsNameAndAMarker) {
    const fs::path source = package("Demo.tavrin");
    fs::create_directories(source / "clips");
    fs::create_symlink("../recording/metadata.json", source / "clips" / "link.json");
    ProjectDocument::copyPackage(source, folder_ / "Demo 2.tavrin", false);

    const fs::path copy = folder_ / "Demo 2.tavrin";
    const JSONTree payload = testing::projectPayload(copy);
    EXPECT_EQ(*payload.find("name"), JSONTree("Demo 2"));
    EXPECT_NE(*payload.find("id"), JSONTree("P1"));
    EXPECT_EQ(payload.find("id")->string()->size(), 10u);
    EXPECT_EQ(JSONTree::parse(readFile(copy / "tavrin.json")), JSONTree::parse(R"({"formatVersion": 1})"));
    EXPECT_TRUE(fs::is_symlink(copy / "clips" / "link.json")) << "links are copied as links";
    EXPECT_EQ(*testing::projectPayload(source).find("name"), JSONTree("Demo"));
    expectNoHiddenPackages();

    const fs::path legacy = package("Old.dedaruvivida", JSONTree::parse(R"({"name": "Old"})"));
    ProjectDocument::copyPackage(legacy, folder_ / "Old.tavrin", false);
    EXPECT_EQ(testing::projectPayload(folder_ / "Old.tavrin").find("id"), nullptr);
    EXPECT_EQ(JSONTree::parse(readFile(folder_ / "Old.tavrin" / "tavrin.json")), JSONTree::parse(R"({"formatVersion": 1})"));
}

TEST_F(ProjectSaveAsTest, ACopyOntoAFullDiskSaysSoAndLeavesNothing) {
    const testing::SmallFileSystem disk(64 * 1024);
    if (!disk.available()) {
        GTEST_SKIP() << disk.unavailableReason();
    }
    const fs::path source = package("Demo.tavrin");
    folder_.write("Demo.tavrin/recording/screen.mp4", std::string(1 << 20, 'm'));
    EXPECT_EQ(copyError(source, disk / "Demo.tavrin", false), "Couldn't save a copy: No space left on device");
    EXPECT_TRUE(fs::is_empty(disk.path()));
}

TEST_F(ProjectSaveAsTest, CopyRefusesBadDestinationsBeforeWritingAnything) {
    const fs::path source = package("Demo.tavrin");
    package("Other.tavrin");
    const auto before = folderContents(folder_.path());
    EXPECT_EQ(copyError(source, folder_ / "Copy.dedaruvivida", false), "Couldn't save a copy: a copy must be a .tavrin project");
    EXPECT_EQ(copyError(source, source, true), "Couldn't save a copy: choose a different name or folder than the project itself");
    EXPECT_EQ(copyError(source, source / "clips" / "In.tavrin", false),
              "Couldn't save a copy: choose a different name or folder than the project itself");
    EXPECT_EQ(copyError(source, folder_ / "Other.tavrin", false), "Couldn't save a copy: “Other.tavrin” already exists");
    // Replacing a package that holds the source would delete the source.
    const fs::path nested = package("Other.tavrin/clips/Inner.tavrin");
    EXPECT_EQ(copyError(nested, folder_ / "Other.tavrin", true),
              "Couldn't save a copy: choose a different name or folder than the project itself");
    fs::remove_all(folder_ / "Other.tavrin" / "clips");
    EXPECT_EQ(folderContents(folder_.path()), before);
}

TEST_F(ProjectSaveAsTest, ReplacingSwapsTheOldPackageOutOnlyOnceTheCopyIsComplete) {
    const fs::path source = package("Demo.tavrin");
    const fs::path existing = package("Existing.tavrin");
    folder_.write("Existing.tavrin/only-here.txt", "mine");
    const auto existingBefore = folderContents(existing);

    // A copy that fails half way leaves the package it was to replace as it was.
    fs::remove(source / "project.json");
    EXPECT_EQ(copyError(source, existing, true).substr(0, 22), "Couldn't save a copy: ");
    EXPECT_EQ(folderContents(existing), existingBefore);
    expectNoHiddenPackages();

    ProjectPackageBuilder(source).payload(ProjectPackageBuilder::ownPayload()).build();
    ProjectDocument::copyPackage(source, existing, true);
    EXPECT_FALSE(fs::exists(existing / "only-here.txt"));
    EXPECT_EQ(*testing::projectPayload(existing).find("name"), JSONTree("Existing"));
    expectNoHiddenPackages();
}

TEST_F(ProjectSaveAsTest, SavingACopyCarriesTheEditsAndKeepsTheReplacedPackageUntilTheyAreSaved) {
    ProjectDocument document = ProjectDocument::open(package("Demo.tavrin"));
    document.config.cursor.size = 99;
    document.autoMask.hidesFaces = true;
    const fs::path existing = package("Existing.tavrin");
    const auto existingBefore = folderContents(existing);
    {
        // The copy is complete; saving the edits into it fails.
        AtomicFile::ScopedFault fault(AtomicFile::Step::rename, "project.json.bak");
        EXPECT_THROW(document.savingCopy(existing, true), StudioError);
    }
    EXPECT_EQ(folderContents(existing), existingBefore);
    expectNoHiddenPackages();

    const ProjectDocument copy = document.savingCopy(existing, true);
    EXPECT_EQ(copy.path(), existing);
    EXPECT_EQ(copy.name, "Existing");
    EXPECT_EQ(copy.config.cursor.size, 99);
    EXPECT_TRUE(copy.autoMask.hidesFaces);
    EXPECT_TRUE(fs::exists(existing / "project.json.bak"));
    EXPECT_EQ(ProjectDocument::open(folder_ / "Demo.tavrin").config.cursor.size, 48) << "the source is untouched";
}

TEST_F(ProjectSaveAsTest, SavingEditsIntoACopyRemovesTheCopyWhenItFails) {
    const ProjectDocument document = ProjectDocument::open(package("Demo.tavrin"));
    ProjectDocument::copyPackage(document.path(), folder_ / "Copy.tavrin", false);
    AtomicFile::ScopedFault fault(AtomicFile::Step::write, "project.json");
    EXPECT_THROW(document.savingEdits(folder_ / "Copy.tavrin"), StudioError);
    EXPECT_FALSE(fs::exists(folder_ / "Copy.tavrin"));
}

TEST_F(ProjectSaveAsTest, DedaruvividaProjectIsSavedAsAnOwnPackageBesideIt) {
    const fs::path legacy = package("Demo.dedaruvivida", JSONTree::parse(R"({"name": "Demo", "config": {}})"));
    package("Demo.tavrin");
    const auto legacyBefore = folderContents(legacy);
    ProjectDocument document = ProjectDocument::open(legacy);
    document.scenes[0].slices[0].volume = 0.25;

    const ProjectDocument own = document.savingAsTavrinBeside();
    EXPECT_EQ(own.path(), folder_ / "Demo 2.tavrin");
    EXPECT_TRUE(own.isLegacy()) << "a Dedaruvivida document's copy stays in its schema";
    EXPECT_EQ(own.scenes[0].slices[0].volume, 0.25);
    EXPECT_EQ(folderContents(legacy), legacyBefore);

    try {
        own.savingAsTavrinBeside();
        ADD_FAILURE() << "saved an own package beside itself";
    } catch (const StudioError& error) {
        EXPECT_EQ(error.description(), "Couldn't save a copy: already a Tavrin project");
    }
    EXPECT_EQ(ProjectDocument::tavrinPath(legacy), folder_ / "Demo 3.tavrin");
}

TEST_F(ProjectSaveAsTest, OwnDocumentMigratesItsLegacyCopy) {
    const fs::path legacy = package("Old.dedaruvivida", JSONTree::parse(R"({"name": "Old"})"));
    ProjectDocument::copyPackage(legacy, folder_ / "Old.tavrin", false);
    const ProjectDocument own = ProjectDocument::open(package("Own.tavrin"));
    const ProjectDocument copy = own.savingEdits(folder_ / "Old.tavrin");
    EXPECT_FALSE(copy.isLegacy());
    EXPECT_EQ(*testing::projectPayload(folder_ / "Old.tavrin").find("version"), JSONTree("4.0.0"));
}

}  // namespace
}  // namespace tavrin
