#include <gtest/gtest.h>

#include "Support/ProjectPackageBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Model/ProjectDocument.h"

namespace fs = std::filesystem;

namespace tavrin {
namespace {

using testing::ProjectPackageBuilder;
using testing::TemporaryDirectory;
using testing::readFile;

TEST(ProjectRename, PackageFileNames) {
    struct Case {
        std::string name;
        ProjectFormat format;
        std::string expected;
    };
    const std::string emoji = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB";  // woman technologist, 11 bytes
    std::string emojiName;
    for (int i = 0; i < 30; ++i) {
        emojiName += emoji;
    }
    const std::vector<Case> cases = {
        {"  My/Project: final \n", ProjectFormat::tavrin, "My-Project- final"},
        {"...", ProjectFormat::tavrin, ""},
        {" \t ", ProjectFormat::tavrin, ""},
        {". hidden", ProjectFormat::tavrin, " hidden"},
        {"\x01.Tab\tbed\x7f\xC2\x85 name\x1b", ProjectFormat::tavrin, "Tabbed name"},
        {std::string(300, 'a'), ProjectFormat::tavrin, std::string(248, 'a')},
        {std::string(300, 'a'), ProjectFormat::dedaruVivida, std::string(242, 'a')},
        {emojiName, ProjectFormat::tavrin, emojiName.substr(0, 22 * emoji.size())},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(ProjectDocument::packageFileName(testCase.name, testCase.format), testCase.expected);
    }
    // Room kept for what follows the name.
    EXPECT_EQ(ProjectDocument::packageFileName(std::string(300, 'a'), ProjectFormat::tavrin, 20), std::string(228, 'a'));
    EXPECT_EQ(ProjectDocument::packageFileName("name", ProjectFormat::tavrin, 300), "");
}

class ProjectRenameTest : public ::testing::Test {
protected:
    fs::path package(const std::string& name) {
        return ProjectPackageBuilder(folder_ / name).payload(ProjectPackageBuilder::ownPayload()).build();
    }
    std::string renameError(const ProjectDocument& document, const std::string& name) {
        try {
            document.renamingPackage(name);
        } catch (const StudioError& error) {
            return error.description();
        }
        return "renamed";
    }

    TemporaryDirectory folder_;
};

TEST_F(ProjectRenameTest, RenameMovesThePackageAndKeepsTheDisplayName) {
    const ProjectDocument document = ProjectDocument::open(package("Demo.tavrin"));
    const ProjectDocument renamed = document.renamingPackage("  a/b ");
    EXPECT_EQ(renamed.path(), folder_ / "a-b.tavrin");
    EXPECT_EQ(renamed.name, "a/b");
    EXPECT_FALSE(fs::exists(folder_ / "Demo.tavrin"));
    EXPECT_EQ(document.path(), folder_ / "Demo.tavrin");
    EXPECT_EQ(*testing::projectPayload(renamed.path()).find("id"), JSONTree("P1"));
}

TEST_F(ProjectRenameTest, RenameToTheSameNameOnlyRewritesTheName) {
    const fs::path path = package("Demo.tavrin");
    const ProjectDocument renamed = ProjectDocument::open(path).renamingPackage(" Demo ");
    EXPECT_EQ(renamed.path(), path);
    EXPECT_EQ(*testing::projectPayload(path).find("name"), JSONTree("Demo"));
}

TEST_F(ProjectRenameTest, RenameRefusesEmptyNamesAndTakenNames) {
    const ProjectDocument document = ProjectDocument::open(package("Demo.tavrin"));
    package("Other.tavrin");
    const auto before = testing::folderContents(folder_.path());
    EXPECT_EQ(renameError(document, "..."), "Couldn't rename: the name is empty");
    EXPECT_EQ(renameError(document, "  \n"), "Couldn't rename: the name is empty");
    EXPECT_EQ(renameError(document, "Other"), "Couldn't rename: a project named “Other” already exists");
    EXPECT_EQ(testing::folderContents(folder_.path()), before);
}

TEST_F(ProjectRenameTest, LetterCaseIsComparedByTheFileNotTheSpelling) {
    // On a case-sensitive file system "demo" and "Demo" are two packages: renaming one to the other's name must
    // not replace it.
    const ProjectDocument lower = ProjectDocument::open(package("demo.tavrin"));
    package("Demo.tavrin");
    EXPECT_EQ(renameError(lower, "Demo"), "Couldn't rename: a project named “Demo” already exists");
    fs::remove_all(folder_ / "Demo.tavrin");
    const ProjectDocument renamed = lower.renamingPackage("Demo");
    EXPECT_EQ(renamed.path(), folder_ / "Demo.tavrin");
    EXPECT_FALSE(fs::exists(folder_ / "demo.tavrin"));
}

TEST_F(ProjectRenameTest, DedaruvividaPackageKeepsItsKind) {
    const fs::path path =
        ProjectPackageBuilder(folder_ / "Old.dedaruvivida").payload(JSONTree::parse(R"({"name": "Old"})")).build();
    const ProjectDocument renamed = ProjectDocument::open(path).renamingPackage("New");
    EXPECT_EQ(renamed.path(), folder_ / "New.dedaruvivida");
    EXPECT_TRUE(renamed.isLegacy());
}

TEST_F(ProjectRenameTest, CacheFolderFollowsThePackageUnlessOneIsAlreadyThere) {
    testing::ScopedEnvironment caches("XDG_CACHE_HOME", (folder_ / "caches").string());
    const ProjectDocument first = ProjectDocument::open(package("First.tavrin"));
    fs::create_directories(first.cachePath());
    folder_.write(fs::relative(first.cachePath() / "joined.mp4", folder_.path()).string(), "movie");
    const ProjectDocument moved = first.renamingPackage("Moved");
    EXPECT_FALSE(fs::exists(first.cachePath()));
    EXPECT_EQ(readFile(moved.cachePath() / "joined.mp4"), "movie");

    const ProjectDocument second = ProjectDocument::open(package("Second.tavrin"));
    const ProjectDocument probe = ProjectDocument::open(package("Probe.tavrin"));
    fs::create_directories(second.cachePath());
    const fs::path target = ProjectDocument::open(probe.renamingPackage("Target").path()).cachePath();
    fs::create_directories(target);
    fs::remove_all(folder_ / "Target.tavrin");
    const ProjectDocument renamed = second.renamingPackage("Target");
    EXPECT_EQ(renamed.cachePath(), target);
    EXPECT_TRUE(fs::exists(second.cachePath()));
}

}  // namespace
}  // namespace tavrin
