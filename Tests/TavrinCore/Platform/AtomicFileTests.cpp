#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <ios>
#include <string>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Platform/AtomicFile.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;

std::size_t entryCount(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(AtomicFile, WritesAndReplacesLeavingNothingElse) {
    TemporaryDirectory folder;
    const fs::path target = folder / "document.json";
    AtomicFile::write(target, "first");
    EXPECT_EQ(testing::readFile(target), "first");
    AtomicFile::write(target, std::string(200000, 'x'));
    EXPECT_EQ(testing::readFile(target).size(), 200000u);
    AtomicFile::write(target, "");
    EXPECT_EQ(testing::readFile(target), "");
    EXPECT_EQ(entryCount(folder.path()), 1u);
}

TEST(AtomicFile, KeepsThePermissionsOfTheFileItReplaces) {
    TemporaryDirectory folder;
    const fs::path target = folder.write("private.json", "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    AtomicFile::write(target, "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// Set-id bits never pass to a written file, neither from the file it replaces nor through a link to another file.
TEST(AtomicFile, TakesOnlyPermissionBitsAndOnlyFromARegularFile) {
    TemporaryDirectory folder;
    const mode_t saved = ::umask(022);
    const fs::path tool = folder.write("tool", "program");
    ASSERT_EQ(::chmod(tool.c_str(), 06755), 0);
    const fs::path link = folder / "settings.json";
    fs::create_symlink(tool, link);
    AtomicFile::write(link, "new");
    struct stat written {};
    ASSERT_EQ(::lstat(link.c_str(), &written), 0);
    EXPECT_TRUE(S_ISREG(written.st_mode)) << "the link is replaced, not followed";
    EXPECT_EQ(written.st_mode & 07777, 0644u);
    EXPECT_EQ(testing::readFile(tool), "program");

    AtomicFile::write(tool, "rebuilt");
    ASSERT_EQ(::stat(tool.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 07777, 0755u);
    ::umask(saved);
}

TEST(AtomicFile, GivesANewFileTheModeLessTheUmaskWithoutChangingIt) {
    TemporaryDirectory folder;
    const mode_t saved = ::umask(027);
    for (const mode_t mask : {mode_t{027}, mode_t{022}, mode_t{077}}) {
        ::umask(mask);
        const fs::path target = folder / ("new-" + std::to_string(mask) + ".json");
        AtomicFile::write(target, "new");
        struct stat written {};
        ASSERT_EQ(::stat(target.c_str(), &written), 0);
        EXPECT_EQ(written.st_mode & 0777, 0644 & ~mask) << std::oct << mask;
        EXPECT_EQ(::umask(mask), mask) << "the umask is left as it was";
    }
    ::umask(saved);
}

TEST(AtomicFile, AnOwnerOnlyWriteGivesMode0600WhateverTheFileHadOrTheUmaskAllows) {
    TemporaryDirectory folder;
    const mode_t saved = ::umask(0);
    const fs::path fresh = folder / "secret.json";
    AtomicFile::writeOwnerOnly(fresh, "new");
    const fs::path open = folder.write("open.json", "old");
    fs::permissions(open, fs::perms::all);
    AtomicFile::writeOwnerOnly(open, "new");
    ::umask(saved);
    for (const auto& target : {fresh, open}) {
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(testing::readFile(target), "new");
    }
}

TEST(AtomicFile, FailureLeavesTheTargetAndNoTemporaryFile) {
    TemporaryDirectory folder;
    EXPECT_THROW(AtomicFile::write(folder / "missing" / "file.json", "x"), AtomicFileError);

    // A folder in the way of the rename: the write fails and the folder is untouched.
    fs::create_directories(folder / "taken" / "inside");
    try {
        AtomicFile::write(folder / "taken", "x");
        FAIL() << "renaming over a folder must fail";
    } catch (const AtomicFileError& error) {
        EXPECT_NE(std::string(error.what()).find("taken"), std::string::npos);
    }
    EXPECT_TRUE(fs::is_directory(folder / "taken" / "inside"));
    EXPECT_EQ(entryCount(folder.path()), 1u);
}

}  // namespace
}  // namespace tavrin
