#include <gtest/gtest.h>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Diagnostics/DiagnosticReport.h"
#include "TavrinCore/Diagnostics/Diagnostics.h"
#include "TavrinCore/Platform/LogFile.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;
using testing::readFile;
using testing::TemporaryDirectory;

std::string crashReport(int pid, const std::string& ownFrame) {
    return R"({"app_version":"1.2","build_version":"7","crashReporterKey":"K"})"
           "\n"
           R"({"pid":)" +
           std::to_string(pid) + R"(,"procPath":"/home/alice/bin/tavrin","sessionID":"S",
  "exception":{"type":"EXC_BAD_ACCESS","signal":"SIGSEGV"},
  "usedImages":[{"name":"libc.so.6"},{"name":"tavrin","path":"/home/alice/bin/tavrin"}],
  "threads":[{"triggered":true,"frames":[{"imageIndex":0,"symbol":"raise"})" +
           ownFrame + "]}]}";
}

class DiagnosticReportTest : public ::testing::Test {
protected:
    DiagnosticReportTest() {
        sources_.supportFolder = root_ / "support";
        sources_.crashReports = root_ / "crashes";
        sources_.logs = root_ / "logs";
        sources_.executable = "tavrin";
        sources_.names = {{"/home/alice"}, {"alice", "Alice Liddell"}};
    }

    TemporaryDirectory root_;
    DiagnosticReport::Sources sources_;
    const Clock::time_point now_ = Clock::now();
};

TEST_F(DiagnosticReportTest, CrashReportHoldsTheSystemTheRedactedReportsAndTheRunsLog) {
    root_.write("crashes/tavrin-2025-b.ips", crashReport(77, R"(,{"imageIndex":1,"symbol":"Engine::run"})"));
    root_.write("crashes/tavrin-2025-a.ips", crashReport(77, R"(,{"imageIndex":1,"imageOffset":4096})"));
    root_.write("crashes/tavrin-2025-c.ips", crashReport(78, ""));
    {
        LogFile log(sources_.logs, LogFile::Limits{});
        log.append(now_ - std::chrono::minutes(20), "info", "app.tavrin.app", "Before the run of alice");
        log.append(now_ - std::chrono::minutes(5), "info", "app.tavrin.recording",
                   "Take started in /home/alice/Movies by Alice Liddell");
    }
    const SessionMarker::Contents run{"1.2", "7", now_ - std::chrono::minutes(10), 77, "/home/alice/Movies/T.tavrin"};

    const DiagnosticReport report = DiagnosticReport::collect(run, sources_, now_);
    EXPECT_EQ(report.folder, root_ / "support/Reports" / DiagnosticReport::folderName(true, now_));
    std::vector<std::string> names;
    for (const fs::path& file : report.files) {
        EXPECT_EQ(file.parent_path(), report.folder);
        names.push_back(file.filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"system.txt", "tavrin-2025-a.ips", "tavrin-2025-b.ips", "log.txt"}));
    EXPECT_EQ(report.headline, "EXC_BAD_ACCESS (SIGSEGV) in +0x1000");

    const std::string system = readFile(report.folder / "system.txt");
    EXPECT_EQ(system, DiagnosticReport::systemInfo(run));
    EXPECT_TRUE(system.starts_with("Tavrin " + Diagnostics::version() + " (0)\n" + Diagnostics::systemSummary() +
                                   "\nCrashed run: 1.2 (7), started "));
    EXPECT_TRUE(system.ends_with("Z\nA recording was in progress\n"));
    for (const fs::path& file : report.files) {
        const std::string text = readFile(file);
        EXPECT_EQ(text.find("alice"), std::string::npos) << file << "\n" << text;
        EXPECT_EQ(text.find("Alice"), std::string::npos) << file << "\n" << text;
        EXPECT_EQ(text.find("crashReporterKey"), std::string::npos) << file;
    }
    EXPECT_NE(readFile(report.folder / "tavrin-2025-a.ips").find("\"~/bin/tavrin\""), std::string::npos);
    const std::string log = readFile(report.folder / "log.txt");
    EXPECT_NE(log.find("Take started in ~/Movies by USER\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Before the run"), std::string::npos);
}

TEST_F(DiagnosticReportTest, FeedbackHoldsTheSystemAndTheLastHourOfTheLog) {
    {
        LogFile log(sources_.logs, LogFile::Limits{});
        log.append(now_ - std::chrono::minutes(61), "info", "app.tavrin.app", "old");
        log.append(now_ - std::chrono::minutes(59), "info", "app.tavrin.app", "recent");
    }
    const DiagnosticReport report = DiagnosticReport::collect(std::nullopt, sources_, now_);
    EXPECT_EQ(report.folder.filename(), DiagnosticReport::folderName(false, now_));
    EXPECT_EQ(report.files, (std::vector<fs::path>{report.folder / "system.txt", report.folder / "log.txt"}));
    EXPECT_FALSE(report.headline);
    EXPECT_EQ(readFile(report.folder / "system.txt"),
              "Tavrin " + Diagnostics::version() + " (0)\n" + Diagnostics::systemSummary() + "\n");
    const std::string log = readFile(report.folder / "log.txt");
    EXPECT_EQ(log.find("old"), std::string::npos);
    EXPECT_NE(log.find("recent"), std::string::npos);

    // Without log lines there is no log file; a run without a crash report has no headline.
    const DiagnosticReport quiet = DiagnosticReport::collect(SessionMarker::Contents{"1", "2", now_, 5, std::nullopt},
                                                             sources_, now_ + std::chrono::hours(3));
    EXPECT_EQ(quiet.files, std::vector<fs::path>{quiet.folder / "system.txt"});
    EXPECT_FALSE(quiet.headline);
    const std::string system = readFile(quiet.files[0]);
    EXPECT_EQ(std::count(system.begin(), system.end(), '\n'), 3);
}

TEST_F(DiagnosticReportTest, ALongLogKeepsItsLastTwoMillionBytes) {
    {
        LogFile log(sources_.logs, {10'000'000, 1});
        for (int i = 0; i < 50'000; ++i) {
            log.append(now_ - std::chrono::seconds(50'000 - i), "info", "app.tavrin.app",
                       "message number " + std::to_string(i) + std::string(40, '.'));
        }
    }
    const fs::path to = root_ / "log.txt";
    ASSERT_TRUE(DiagnosticReport::writeLog(now_ - std::chrono::hours(24), to, sources_.logs, sources_.names));
    const std::string all = LogFile::linesSince(sources_.logs, now_ - std::chrono::hours(24));
    ASSERT_GT(all.size(), 2'000'000u);
    const std::string written = readFile(to);
    EXPECT_EQ(written.size(), 2'000'000u);
    EXPECT_EQ(written, all.substr(all.size() - 2'000'000));
}

TEST(DiagnosticReportNames, FolderNamesCarryTheUTCMomentWithoutSeparators) {
    const Clock::time_point moment = Clock::time_point(std::chrono::milliseconds(1'748'772'930'700));
    EXPECT_EQ(DiagnosticReport::folderName(true, moment), "Crash 2025-06-01T101530");
    EXPECT_EQ(DiagnosticReport::folderName(false, moment), "Feedback 2025-06-01T101530");
    const SessionMarker::Contents run{"1.2", "7", moment, 1, std::nullopt};
    const std::string info = DiagnosticReport::systemInfo(run);
    EXPECT_TRUE(info.ends_with("\nCrashed run: 1.2 (7), started 2025-06-01T10:15:30Z\n")) << info;
}

}  // namespace
}  // namespace tavrin
