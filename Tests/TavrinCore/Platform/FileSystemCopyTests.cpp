#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "Support/SmallFileSystem.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Platform/FileSystem.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(FileSystemCopy, CopiesFilesAndFoldersWithTheirLinksAndModes) {
    TemporaryDirectory folder;
    const fs::path package = folder / "Demo.tavrin";
    const fs::path movie = folder.write("Demo.tavrin/recording/screen.mp4", std::string(300'000, 'm'));
    ::chmod(movie.c_str(), 0640);
    fs::create_symlink("../recording/screen.mp4", package / "link.mp4");
    fs::create_symlink(package, folder / "alias.tavrin");

    FileSystem::copy(folder / "alias.tavrin", folder / "Copy.tavrin");
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder / "Copy.tavrin"))) << "the link given is followed";
    EXPECT_EQ(testing::readFile(folder / "Copy.tavrin/recording/screen.mp4"), std::string(300'000, 'm'));
    EXPECT_EQ(modeOf(folder / "Copy.tavrin/recording/screen.mp4"), 0640u);
    EXPECT_EQ(fs::read_symlink(folder / "Copy.tavrin/link.mp4"), "../recording/screen.mp4") << "links below, as links";

    // Something already at the destination is left alone.
    const fs::path taken = folder.write("taken.mp4", "someone's");
    try {
        FileSystem::copy(movie, taken);
        FAIL() << "copied over an existing file";
    } catch (const FileSystemError& error) {
        EXPECT_EQ(error.code(), std::errc::file_exists);
    }
    EXPECT_EQ(testing::readFile(taken), "someone's");
}

// A copy that runs out of space says so, and leaves nothing half-made behind.
TEST(FileSystemCopy, AFullDiskIsReportedAsSuch) {
    const testing::SmallFileSystem disk(64 * 1024);
    if (!disk.available()) {
        GTEST_SKIP() << disk.unavailableReason();
    }
    TemporaryDirectory folder;
    const fs::path movie = folder.write("Demo.tavrin/recording/screen.mp4", std::string(1 << 20, 'm'));
    for (const fs::path& from : {movie, folder / "Demo.tavrin"}) {
        try {
            FileSystem::copy(from, disk / "copy");
            FAIL() << "a megabyte fitted on 64 KiB";
        } catch (const FileSystemError& error) {
            EXPECT_EQ(error.code(), std::errc::no_space_on_device) << error.what();
            EXPECT_NE(std::string(error.what()).find("No space left on device"), std::string::npos) << error.what();
        }
        EXPECT_TRUE(fs::is_empty(disk.path())) << from;
    }
}

}  // namespace
}  // namespace tavrin
