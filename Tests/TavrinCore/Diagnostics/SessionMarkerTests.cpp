#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Diagnostics/SessionMarker.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Platform/FolderListing.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using Clock = SessionMarker::Clock;
using testing::readFile;
using testing::TemporaryDirectory;

// 2001-01-01 00:00:00 UTC plus seconds.
Clock::time_point since2001(double seconds) {
    return Clock::time_point(std::chrono::seconds(978'307'200)) +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

std::string marker(std::int32_t pid, double started, const std::string& extra = "") {
    return R"({"version":"1.2","build":"7","started":)" + std::to_string(started) + R"(,"pid":)" + std::to_string(pid) +
           extra + "}";
}

class SessionMarkerTest : public ::testing::Test {
protected:
    // Processes the lookup knows: pid -> what it says of it.
    std::map<std::int32_t, SessionMarker::RunningProcess> processes_;
    SessionMarker::ProcessLookup lookup_ = [this](std::int32_t pid) -> std::optional<SessionMarker::RunningProcess> {
        const auto found = processes_.find(pid);
        return found == processes_.end() ? std::nullopt : std::optional(found->second);
    };
    TemporaryDirectory support_;
};

TEST_F(SessionMarkerTest, FirstLaunchCreatesTheFolderAndAMarkerWithoutATake) {
    SessionMarker marker(support_.path(), 4711, lookup_);
    support_.write("session.json", "{}");
    const auto before = Clock::now();
    EXPECT_TRUE(marker.begin().empty());
    EXPECT_FALSE(fs::exists(support_ / "session.json"));
    EXPECT_EQ(marker.url(), support_ / "Sessions" / "4711.json");
    const JSONTree written = JSONTree::parse(readFile(marker.url()));
    EXPECT_EQ(written.find("pid")->integerIf() ? *written.find("pid")->integerIf() : 0, 4711);
    EXPECT_EQ(written.find("recordingProject"), nullptr);
    const auto decoded = SessionMarker::Contents::decode(readFile(marker.url()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, *marker.current());
    EXPECT_GE(decoded->started, before - std::chrono::milliseconds(1));
    EXPECT_LE(decoded->started, Clock::now());
}

TEST_F(SessionMarkerTest, JudgesEarlierMarkersOnceNewestFirst) {
    const double ten = 100'000, eleven = ten + 3600;
    support_.write("Sessions/101.json", marker(101, ten));  // gone
    support_.write("Sessions/102.json", marker(102, eleven, R"(,"recordingProject":"/p/Take.tavrin","x":1)"));
    support_.write("Sessions/103.json", marker(103, ten));      // live, launched 59 s away
    support_.write("Sessions/104.json", marker(104, ten));      // identifier reused 60 s away
    support_.write("Sessions/105.json", marker(105, ten + 1));  // a zombie
    support_.write("Sessions/106.json", marker(106, ten));      // live, launch date unknown
    support_.write("Sessions/4711.json", marker(4711, ten));    // this run's own identifier
    support_.write("Sessions/notes.txt", "keep");
    support_.write("Sessions/broken.json", R"({"version":"1","build":"2","pid":9})");
    processes_[103] = {false, since2001(ten - 59)};
    processes_[104] = {false, since2001(ten + 60)};
    processes_[105] = {true, since2001(ten + 1)};
    processes_[106] = {false, std::nullopt};

    SessionMarker marker(support_.path(), 4711, lookup_);
    const auto ended = marker.begin();
    std::vector<std::int32_t> pids;
    for (const auto& run : ended) {
        pids.push_back(run.pid);
    }
    // Newest first; 101 and 104 started at the same moment and keep the listing's order between them.
    ASSERT_EQ(pids.size(), 4u);
    EXPECT_EQ(pids[0], 102);
    EXPECT_EQ(pids[1], 105);
    EXPECT_EQ(ended[0].recordingProject, "/p/Take.tavrin");
    EXPECT_EQ(ended[0].started, since2001(eleven));
    EXPECT_EQ(ended[0].version, "1.2");
    EXPECT_EQ(ended[0].build, "7");
    EXPECT_EQ(std::set<std::int32_t>(pids.begin() + 2, pids.end()), (std::set<std::int32_t>{101, 104}));
    EXPECT_FALSE(ended[2].recordingProject);

    EXPECT_EQ(FolderListing::sortedNames(support_ / "Sessions"),
              (std::vector<std::string>{"103.json", "106.json", "4711.json", "notes.txt"}));
    EXPECT_EQ(SessionMarker::Contents::decode(readFile(marker.url()))->started, marker.current()->started);

    SessionMarker next(support_.path(), 4712, lookup_);
    processes_[4711] = {false, marker.current()->started};
    EXPECT_TRUE(next.begin().empty());
}

TEST_F(SessionMarkerTest, RecordsTheTakeUntilItEndsAndLeavesNothingAfterAQuit) {
    SessionMarker marker(support_.path(), 55, lookup_);
    marker.setRecording(fs::path("/a/Early.tavrin"));
    marker.end();
    EXPECT_FALSE(fs::exists(marker.url()));
    EXPECT_FALSE(marker.current());

    marker.begin();
    const auto started = marker.current()->started;
    marker.setRecording(fs::path("/home/u/Movies/Take 1.tavrin"));
    auto written = SessionMarker::Contents::decode(readFile(marker.url()));
    EXPECT_EQ(written->recordingProject, "/home/u/Movies/Take 1.tavrin");
    EXPECT_EQ(written->started, started);
    marker.setRecording(std::nullopt);
    EXPECT_EQ(readFile(marker.url()).find("recordingProject"), std::string::npos);
    marker.end();
    marker.end();
    EXPECT_FALSE(fs::exists(marker.url()));
    marker.setRecording(fs::path("/a/Late.tavrin"));
    EXPECT_FALSE(fs::exists(marker.url()));
}

TEST(SessionMarkerContents, EncodesDatesAsSecondsSince2001AndRequiresItsFourKeys) {
    SessionMarker::Contents contents{"dev", "0", since2001(100.5), -3, std::nullopt};
    EXPECT_EQ(contents.encoded(), R"({"build":"0","pid":-3,"started":100.5,"version":"dev"})");
    EXPECT_EQ(SessionMarker::Contents::decode(contents.encoded()), contents);
    for (const char* text : {R"({"build":"0","pid":1,"started":1})", R"({"version":"v","pid":1,"started":1})",
                             R"({"version":"v","build":"0","pid":1})", R"({"version":"v","build":"0","started":1})",
                             R"({"version":"v","build":"0","started":"1","pid":1})",
                             R"({"version":"v","build":"0","started":1,"pid":1.5})",
                             R"({"version":"v","build":"0","started":1,"pid":4294967296})", "[]", "{", ""}) {
        EXPECT_FALSE(SessionMarker::Contents::decode(text)) << text;
    }
}

TEST(SessionMarkerProcesses, TellsARunningProcessFromAnEndedOne) {
    const auto self = SessionMarker::systemProcess(SessionMarker::currentPID());
    ASSERT_TRUE(self);
    EXPECT_FALSE(self->terminated);
    ASSERT_TRUE(self->launched);
    EXPECT_LE(*self->launched, Clock::now() + std::chrono::seconds(1));
    EXPECT_GT(*self->launched, Clock::now() - std::chrono::hours(2));

    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    // Until it is waited for, the ended child is a zombie.
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    const auto zombie = SessionMarker::systemProcess(child);
    ASSERT_TRUE(zombie);
    EXPECT_TRUE(zombie->terminated);
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(SessionMarker::systemProcess(child));
    EXPECT_FALSE(SessionMarker::systemProcess(0));
}

}  // namespace
}  // namespace tavrin
