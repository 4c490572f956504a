#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Model/ProjectCache.h"
#include "TavrinCore/Model/ProjectCacheCleanup.h"
#include "TavrinCore/Platform/FileSystem.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

using testing::TemporaryDirectory;
using Clock = std::chrono::system_clock;

constexpr double day = 86'400;

void setAge(const fs::path& path, Clock::time_point now, double seconds) {
    const auto when = now - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const auto sinceEpoch = when.time_since_epoch();
    const auto secondsPart = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const timespec times[2] = {
        {secondsPart.count(), static_cast<long>(std::chrono::nanoseconds(sinceEpoch - secondsPart).count())},
        {secondsPart.count(), static_cast<long>(std::chrono::nanoseconds(sinceEpoch - secondsPart).count())},
    };
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

class ProjectCacheTest : public ::testing::Test {
protected:
    fs::path root() const { return folder_ / "caches"; }

    // A cache folder owned by the package, owner.json as old as given.
    fs::path ownedCache(const std::string& name, const fs::path& package, double ageSeconds) {
        const fs::path cache = root() / name;
        ProjectCache::markUsed(cache, package);
        folder_.write("caches/" + name + "/joined.mp4", std::string(5000, 'x'));
        setAge(cache / ProjectCache::ownerFile, now_, ageSeconds);
        return cache;
    }
    fs::path plainFolder(const std::string& name, double ageSeconds) {
        const fs::path cache = root() / name;
        fs::create_directories(cache);
        setAge(cache, now_, ageSeconds);
        return cache;
    }
    ProjectCache::Result prune(const std::vector<fs::path>& keeping = {}, const std::vector<fs::path>& mounts = {}) {
        return ProjectCache::prune(root(), keeping, now_, ProjectCache::maxAge, mounts);
    }

    TemporaryDirectory folder_;
    Clock::time_point now_ = Clock::now();
};

TEST_F(ProjectCacheTest, FoldersGoByAgeAndByTheirPackage) {
    const fs::path existing = folder_ / "Here.tavrin";
    fs::create_directories(existing);
    const fs::path deleted = folder_ / "Gone.tavrin";

    const fs::path freshGone = ownedCache("a-1", deleted, 1800);
    const fs::path oldGone = ownedCache("a-2", deleted, 3 * 3600);
    const fs::path liveOld = ownedCache("a-3", existing, 10 * day);
    const fs::path liveExpired = ownedCache("a-4", existing, 31 * day);
    const fs::path unownedYoung = plainFolder("a-5", 29 * day);
    const fs::path unownedExpired = plainFolder("a-6", 31 * day);
    const fs::path noDash = plainFolder("nodash", 90 * day);
    const fs::path links = plainFolder("LinkThumbnails", 90 * day);
    const fs::path apple = plainFolder("com.apple.x-1", 90 * day);
    folder_.write("caches/a-7/owner.json", "not json");
    setAge(root() / "a-7" / "owner.json", now_, 20 * day);
    setAge(root() / "a-7", now_, 20 * day);

    const ProjectCache::Result result = prune();
    EXPECT_TRUE(fs::exists(freshGone));
    EXPECT_FALSE(fs::exists(oldGone));
    EXPECT_TRUE(fs::exists(liveOld));
    EXPECT_FALSE(fs::exists(liveExpired));
    EXPECT_TRUE(fs::exists(unownedYoung));
    EXPECT_FALSE(fs::exists(unownedExpired));
    EXPECT_TRUE(fs::exists(noDash));
    EXPECT_TRUE(fs::exists(links));
    EXPECT_TRUE(fs::exists(apple));
    EXPECT_TRUE(fs::exists(root() / "a-7")) << "an owner file that does not decode counts as none";
    EXPECT_EQ(result.removed, 3);
    EXPECT_GE(result.bytes, 2 * 5000);
}

TEST_F(ProjectCacheTest, PackageOnAnUnpluggedVolumeKeepsItsCacheUntilItExpires) {
    const fs::path onVolume = "/media/tester/Backup/Demo.tavrin";
    const fs::path young = ownedCache("v-1", onVolume, 2 * day);
    const fs::path expired = ownedCache("v-2", onVolume, 31 * day);
    prune();
    EXPECT_TRUE(fs::exists(young));
    EXPECT_FALSE(fs::exists(expired));

    // With the volume mounted, a package missing from it is gone.
    prune({}, {"/media/tester/Backup"});
    EXPECT_FALSE(fs::exists(young));

    EXPECT_FALSE(ProjectCache::isPackageGone(onVolume, {"/media/tester/Other"}));
    EXPECT_TRUE(ProjectCache::isPackageGone("/mnt/disk/Demo.tavrin", {"/mnt"}));
    EXPECT_TRUE(ProjectCache::isPackageGone(folder_ / "nothing.tavrin", {}));
    EXPECT_FALSE(ProjectCache::isPackageGone(folder_.path(), {}));
}

TEST_F(ProjectCacheTest, OpenProjectsAreSparedThroughLinks) {
    const fs::path cache = ownedCache("o-1", folder_ / "Gone.tavrin", 90 * day);
    fs::create_directory_symlink(cache, folder_ / "link-to-cache");
    prune({folder_ / "link-to-cache"});
    EXPECT_TRUE(fs::exists(cache));
    prune();
    EXPECT_FALSE(fs::exists(cache));
}

TEST_F(ProjectCacheTest, OnlyTheNewestDeviceFileOfEachGroupStays) {
    fs::create_directories(root());
    const auto file = [&](const std::string& name, double age) {
        const fs::path path = folder_.write("caches/" + name, "x");
        setAge(path, now_, age);
        return path;
    };
    const fs::path newest = file("device-catalog-0", 600);
    const fs::path youngerThanAnHour = file("device-catalog-1", 1200);
    const fs::path old = file("device-catalog-2", 7 * 3600);
    const fs::path lessOld = file("device-catalog-3", 5 * 3600);
    const fs::path holes = file("device-hole-aspects-1", 90 * day);
    const fs::path other = file("notes.txt", 90 * day);

    prune();
    EXPECT_TRUE(fs::exists(newest));
    EXPECT_TRUE(fs::exists(youngerThanAnHour));
    EXPECT_FALSE(fs::exists(old));
    EXPECT_FALSE(fs::exists(lessOld));
    EXPECT_TRUE(fs::exists(holes)) << "alone in its group";
    EXPECT_TRUE(fs::exists(other));

    const fs::path a = file("device-hole-aspects-2", 1000);
    prune();
    EXPECT_TRUE(fs::exists(a));
    EXPECT_FALSE(fs::exists(holes)) << "older than an hour once a newer file exists";
}

TEST_F(ProjectCacheTest, MissingRootPrunesNothing) {
    EXPECT_EQ(ProjectCache::prune(folder_ / "none", {}, now_, ProjectCache::maxAge), ProjectCache::Result{});
}

TEST_F(ProjectCacheTest, MarkUsedRefreshesOrRewritesTheOwner) {
    const fs::path cache = root() / "p-1";
    ProjectCache::markUsed(cache, folder_.path() / "x" / ".." / "Demo.tavrin");
    const std::string owner = testing::readFile(cache / ProjectCache::ownerFile);
    EXPECT_EQ(JSONTree::parse(owner), JSONTree::parse(R"({"path": ")" + (folder_ / "Demo.tavrin").string() + R"("})"));
    EXPECT_EQ(owner.find(' '), std::string::npos) << "compact";

    setAge(cache / ProjectCache::ownerFile, now_, 5 * day);
    ProjectCache::markUsed(cache, folder_ / "Demo.tavrin");
    EXPECT_LT(Clock::now() - *FileSystem::modificationDate(cache / ProjectCache::ownerFile), 1h);
    EXPECT_EQ(testing::readFile(cache / ProjectCache::ownerFile), owner);

    ProjectCache::markUsed(cache, folder_ / "Moved.tavrin");
    EXPECT_EQ(JSONTree::parse(testing::readFile(cache / ProjectCache::ownerFile)),
              JSONTree::parse(R"({"path": ")" + (folder_ / "Moved.tavrin").string() + R"("})"));
}

TEST_F(ProjectCacheTest, CleanupPrunesOnItsOwnThreadUntilStopped) {
    ownedCache("c-1", folder_ / "Gone.tavrin", 3 * 3600);
    std::atomic<int> runs = 0;
    std::atomic<bool> offMainThread = false;
    const auto mainThread = std::this_thread::get_id();
    {
        ProjectCacheCleanup cleanup(
            root(), [] { return std::vector<fs::path>{}; }, std::chrono::hours(1), ProjectCache::maxAge,
            [&](const ProjectCache::Result& result) {
                offMainThread = std::this_thread::get_id() != mainThread;
                EXPECT_EQ(result.removed, 1);
                ++runs;
            });
        for (int i = 0; i < 500 && runs == 0; ++i) {
            std::this_thread::sleep_for(10ms);
        }
    }
    EXPECT_EQ(runs, 1) << "once at start; the next run is an hour away and the destructor does not wait for it";
    EXPECT_TRUE(offMainThread);
}

}  // namespace
}  // namespace tavrin
