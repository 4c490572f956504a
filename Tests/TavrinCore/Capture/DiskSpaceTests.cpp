#include <gtest/gtest.h>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Capture/DiskSpace.h"

namespace fs = std::filesystem;

namespace tavrin {
namespace {

using testing::TemporaryDirectory;

TEST(DiskSpace, FreeBytesOfTheNearestExistingFolder) {
    TemporaryDirectory folder;
    std::vector<std::string> asked;
    DiskSpace::ScopedVolumeStats stats([&](const char* path, struct statvfs* result) {
        asked.emplace_back(path);
        *result = {};
        result->f_frsize = 4096;
        result->f_bavail = 250'000;
        result->f_bfree = 900'000;
        return 0;
    });
    EXPECT_EQ(DiskSpace::available(folder / "Projects/Not yet/Demo.tavrin"), 1'024'000'000);
    EXPECT_EQ(asked, std::vector<std::string>{folder.path().string()});
    EXPECT_EQ(DiskSpace::available(folder.path()), 1'024'000'000);

    DiskSpace::ScopedVolumeStats failing([](const char*, struct statvfs*) { return -1; });
    EXPECT_EQ(DiskSpace::available(folder.path()), std::nullopt);
}

TEST(DiskSpace, ReadsTheRealVolume) {
    TemporaryDirectory folder;
    const auto free = DiskSpace::available(folder.path());
    ASSERT_TRUE(free);
    const fs::space_info space = fs::space(folder.path());
    EXPECT_NEAR(static_cast<double>(*free), static_cast<double>(space.available), 64.0 * 1024 * 1024);
}

TEST(DiskSpace, FormatsCountsAsFileSizes) {
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "Zero KB"},          {1, "1 byte"},           {532, "532 bytes"},         {12'345, "12 KB"},
        {999'999, "1 MB"},       {1'500'000, "1.5 MB"},   {500'000'000, "500 MB"},    {1'000'000'000, "1 GB"},
        {1'234'567'890, "1.23 GB"}, {2'000'000'000'000, "2 TB"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(DiskSpace::format(bytes), text) << bytes;
    }
}

}  // namespace
}  // namespace tavrin
