#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QLoggingCategory>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Platform/FolderListing.h"
#include "TavrinCore/Platform/LogFile.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;
using testing::readFile;
using testing::TemporaryDirectory;

const Clock::time_point t0 = Clock::time_point(std::chrono::seconds(1'750'000'000));  // 2025-06-15T15:06:40Z

TEST(LogFile, WritesOneLinePerMessageForItsOwnerAlone) {
    TemporaryDirectory folder;
    LogFile log(folder / "Logs", LogFile::Limits{});
    log.append(t0 + std::chrono::milliseconds(5), "info", "app.tavrin.app", "Export started:\nline two");
    EXPECT_EQ(readFile(folder / "Logs/tavrin.log"),
              "2025-06-15T15:06:40.005Z info app.tavrin.app: Export started: line two\n");
    struct stat status {};
    ASSERT_EQ(::stat((folder / "Logs/tavrin.log").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(LogFile, RotatesKeepingTheNewestFilesAndReadsThemBackOldestFirst) {
    TemporaryDirectory folder;
    {
        LogFile log(folder.path(), {110, 2});
        // Each line is 54 bytes, so each file holds two.
        for (int i = 0; i < 9; ++i) {
            log.append(t0 + std::chrono::seconds(i), "info", "app.tavrin.x", "message " + std::to_string(i));
        }
    }
    EXPECT_EQ(FolderListing::sortedNames(folder.path()),
              (std::vector<std::string>{"tavrin.1.log", "tavrin.2.log", "tavrin.log"}));
    for (const char* name : {"tavrin.1.log", "tavrin.2.log", "tavrin.log"}) {
        EXPECT_LE(fs::file_size(folder / name), 110u) << name;
    }
    const auto line = [](int i) {
        return "2025-06-15T15:06:4" + std::to_string(i) + ".000Z info app.tavrin.x: message " + std::to_string(i) +
               "\n";
    };
    EXPECT_EQ(LogFile::linesSince(folder.path(), t0), line(4) + line(5) + line(6) + line(7) + line(8));
    EXPECT_EQ(LogFile::linesSince(folder.path(), t0 + std::chrono::milliseconds(6500)), line(7) + line(8));
    EXPECT_EQ(LogFile::linesSince(folder.path(), t0 + std::chrono::seconds(9)), "");
    EXPECT_EQ(LogFile::linesSince(folder / "absent", t0), "");
}

Q_LOGGING_CATEGORY(logFileTestLog, "app.tavrin.logfile-test", QtInfoMsg)
Q_LOGGING_CATEGORY(otherLog, "qt.logfile-test", QtInfoMsg)

TEST(LogFile, InstalledItTakesTavrinsCategoriesOnly) {
    TemporaryDirectory folder;
    LogFile::install(folder.path(), {});
    const auto before = Clock::now() - std::chrono::milliseconds(1);
    qCInfo(logFileTestLog, "Take started: %d", 7);
    qCWarning(otherLog, "not ours");
    const std::string lines = LogFile::linesSince(folder.path(), before);
    EXPECT_NE(lines.find(" info app.tavrin.logfile-test: Take started: 7\n"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("not ours"), std::string::npos);
}

}  // namespace
}  // namespace tavrin
