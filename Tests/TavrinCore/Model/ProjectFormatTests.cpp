#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Model/ProjectFolders.h"
#include "TavrinCore/Model/ProjectFormat.h"

namespace fs = std::filesystem;

namespace tavrin {
namespace {

using testing::TemporaryDirectory;

TEST(ProjectFormat, KindComesFromThePathExtension) {
    struct Case {
        const char* path;
        std::optional<ProjectFormat::Kind> kind;
    };
    const std::vector<Case> cases = {
        {"/p/Demo.tavrin", ProjectFormat::tavrin},
        {"/p/Demo.TAVRIN", ProjectFormat::tavrin},
        {"/p/Demo.tavrin/", ProjectFormat::tavrin},
        {"/p/Old.DedaruVivida", ProjectFormat::dedaruVivida},
        {"/p/Shot.tavrinshot", std::nullopt},
        {"/p/Demo.tavrin/tavrin.json", std::nullopt},
        {"/p/Demo", std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.path);
        const auto format = ProjectFormat::fromPath(testCase.path);
        EXPECT_EQ(format ? std::optional(format->kind()) : std::nullopt, testCase.kind);
        EXPECT_EQ(ProjectFormat::isProject(testCase.path), testCase.kind.has_value());
    }
    EXPECT_FALSE(ProjectFormat::fromRawValue("Tavrin"));
    EXPECT_EQ(ProjectFormat::fromRawValue("tavrin"), ProjectFormat(ProjectFormat::tavrin));
    EXPECT_EQ(ProjectFormat(ProjectFormat::dedaruVivida).pathExtension(), "dedaruvivida");
}

TEST(ProjectFormat, NewPackagePathAvoidsNamesOfEitherKind) {
    TemporaryDirectory folder;
    fs::create_directories(folder / "Recording.dedaruvivida");
    EXPECT_EQ(ProjectFormat::newPackagePath("Recording", folder.path()), folder / "Recording 2.tavrin");
    fs::create_directories(folder / "Recording 2.tavrin");
    EXPECT_EQ(ProjectFormat::newPackagePath("Recording", folder.path()), folder / "Recording 3.tavrin");
    EXPECT_EQ(ProjectFormat::newPackagePath("Other", folder.path()), folder / "Other.tavrin");
    folder.write("Other.tavrin", "a file takes the name too");
    EXPECT_EQ(ProjectFormat::newPackagePath("Other", folder.path()), folder / "Other 2.tavrin");
}

TEST(ProjectFormat, MarkerHoldsOnlyTheVersion) {
    TemporaryDirectory folder;
    ProjectFormat::writeMarker(folder.path(), ProjectFormat::clipsFormatVersion);
    const JSONTree marker = JSONTree::parse(testing::readFile(folder / "tavrin.json"));
    ASSERT_TRUE(marker.isObject());
    EXPECT_EQ(marker.objectIf()->size(), 1u);
    EXPECT_EQ(*marker.find("formatVersion"), JSONTree(2));
}

TEST(ProjectFolders, ShelfFoldersAreUniqueAndExist) {
    TemporaryDirectory home;
    testing::ScopedEnvironment environment("HOME", home.path().string());
    EXPECT_TRUE(ProjectFolders::shelfFolders(home / "Tavrin Projects").empty());

    fs::create_directories(home / "Dedaruvivida Projects");
    EXPECT_EQ(ProjectFolders::shelfFolders(home / "Dedaruvivida Projects"),
              std::vector<fs::path>{home / "Dedaruvivida Projects"});
    fs::create_directories(home / "Tavrin Projects");
    EXPECT_EQ(ProjectFolders::shelfFolders(home.path() / "x" / ".." / "Tavrin Projects"),
              (std::vector<fs::path>{home / "Tavrin Projects", home / "Dedaruvivida Projects"}));
}

TEST(ProjectFolders, RecentPackagesNewestFirstEachFolderOnce) {
    TemporaryDirectory folder;
    // One "now" for every package, so that the two of the same age get the same date.
    const std::time_t now = ::time(nullptr);
    const auto package = [&](const std::string& path, std::int64_t secondsAgo) {
        fs::create_directories(folder / path);
        const timespec when{now - secondsAgo, 0};
        const timespec times[2] = {when, when};
        ::utimensat(AT_FDCWD, (folder / path).c_str(), times, 0);
        return folder / path;
    };
    const fs::path a = package("one/A.tavrin", 300);
    const fs::path b = package("one/.Hidden.tavrin", 100);
    const fs::path c = package("two/C.DEDARUVIVIDA", 200);
    const fs::path sameDateFirst = package("one/D.tavrin", 1000);
    const fs::path sameDateSecond = package("two/E.tavrin", 1000);
    package("one/Shot.tavrinshot", 1);
    folder.write("one/notes.txt", "x");
    fs::create_directory_symlink(folder / "one", folder / "link");

    const auto recent = ProjectFolders::recentPackages({folder / "one", folder / "link", folder / "two", folder / "none"}, 10);
    std::vector<fs::path> paths;
    for (const auto& entry : recent) {
        paths.push_back(entry.path);
    }
    EXPECT_EQ(paths, (std::vector<fs::path>{b, c, a, sameDateFirst, sameDateSecond}));
    EXPECT_TRUE(ProjectFolders::recentPackages({folder / "one"}, 0).empty());
    EXPECT_EQ(ProjectFolders::recentPackages({folder / "one"}, 1).size(), 1u);
}

}  // namespace
}  // namespace tavrin
