#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include "Support/ProgramRun.h"
#include "Support/SyntheticCapture.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Capture/DiskSpace.h"
#include "TavrinCore/Capture/ScreenRecorder.h"
#include "TavrinCore/Diagnostics/CrashHandler.h"
#include "TavrinCore/Diagnostics/CrashLogLocator.h"
#include "TavrinCore/Diagnostics/CrashReporter.h"
#include "TavrinCore/Diagnostics/DiagnosticReport.h"
#include "TavrinCore/Diagnostics/Diagnostics.h"
#include "TavrinCore/Diagnostics/SessionMarker.h"
#include "TavrinCore/Diagnostics/SystemCrashReport.h"
#include "TavrinCore/Media/HLSPlaylist.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Platform/FolderListing.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TemporaryDirectory;

constexpr const char* childFolderVariable = "TAVRIN_CRASH_CHILD";
constexpr const char* childEndVariable = "TAVRIN_CRASH_CHILD_END";

// Runs only as a child of the tests below: installs the crash handler, begins its session marker, records a take
// until its first segment is listed, records the package in the marker and then dies as it is told.
TEST(CrashChild, RecordsThenCrashes) {
    const char* folder = std::getenv(childFolderVariable);
    const char* end = std::getenv(childEndVariable);
    if (folder == nullptr || end == nullptr) {
        GTEST_SKIP() << "runs only as a child of CrashRecovery";
    }
    const fs::path root(folder);
    CrashHandler::install({root / "reports", Diagnostics::executableName(), "9.1", "91"});
    SessionMarker marker(root / "support");
    marker.begin();

    DiskSpace::ScopedVolumeStats freeSpace(testing::plentyOfFreeSpace);
    testing::SyntheticBackend backend;
    backend.area.bounds = {0, 0, 64, 48};
    backend.area.displayID = 1;
    backend.screen = std::make_unique<testing::LiveSyntheticSource>(64, 48, 30, true);
    ScreenRecorder recorder(backend);
    ScreenRecorder::Options options(CaptureTarget::display(1));
    options.projectName = "Interrupted";
    options.fps = 30;
    recorder.start(options, root / "projects");
    const fs::path package = *recorder.projectPath();
    marker.setRecording(package);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        recorder.checkpoint();
        const auto playlist = FileBytes::read(package / "recording/channel-1-display-0.m3u8");
        // The initialisation segment and a first media segment.
        if (playlist && HLSPlaylist::segmentNames(*playlist).size() >= 2) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (std::string_view(end) == "segv") {
        // An address in the unmapped first page (not null, which the sanitizer would catch first).
        volatile int* nowhere = reinterpret_cast<volatile int*>(std::uintptr_t{64});
        *nowhere = 1;
    } else {
        std::abort();
    }
}

struct Crash {
    const char* end;
    const char* exception;
};

class CrashRecovery : public ::testing::TestWithParam<Crash> {};

TEST_P(CrashRecovery, NextStartFindsTheRunRepairsItsTakeAndOffersItsRedactedReport) {
    TemporaryDirectory root;
    const auto before = std::chrono::system_clock::now();
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const testing::ProgramRun run =
        testing::ProgramRun::run({self, "--gtest_filter=CrashChild.RecordsThenCrashes", "--gtest_brief=1"}, root.path(),
                                 {{childFolderVariable, root.path().string()},
                                  {childEndVariable, GetParam().end},
                                  {"XDG_CACHE_HOME", (root / "caches").string()},
                                  {"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(run.exitCode, -1) << "the child should have died of its signal\n" << run.out << run.err;

    // The report is where the locator looks, and reads as a report of the crashed process.
    const fs::path reports = root / "reports";
    const std::vector<std::string> names = FolderListing::names(reports);
    ASSERT_EQ(names.size(), 1u) << run.out << run.err;
    const std::string text = readFile(reports / names[0]);
    const SystemCrashReport report(text);
    ASSERT_TRUE(report.pid);
    EXPECT_EQ(report.exception, GetParam().exception);
    EXPECT_EQ(report.appVersion, "9.1");
    EXPECT_EQ(report.build, "91");
    const std::string executable = Diagnostics::executableName();
    EXPECT_TRUE(names[0].starts_with(executable + "-")) << names[0];
    EXPECT_EQ(CrashLogLocator::logs(*report.pid, executable, before, reports),
              std::vector<fs::path>{reports / names[0]});
    EXPECT_TRUE(std::any_of(report.frames.begin(), report.frames.end(), [&](const std::string& frame) {
        return frame.starts_with(executable + "  +0x");
    })) << text;

    // The test program lives below the source tree's parent, which stands in for the home folder here.
    const std::string home = fs::path(TAVRIN_SOURCE_DIR).parent_path().string();
    ASSERT_NE(text.find(home + "/"), std::string::npos);
    const std::string redacted = SystemCrashReport::redacted(text, {{home}, {}});
    EXPECT_EQ(redacted.find(home + "/"), std::string::npos);
    EXPECT_NE(redacted.find("\"~/"), std::string::npos);
    EXPECT_EQ(SystemCrashReport(redacted), report);

    // The next start.
    SessionMarker marker(root / "support");
    std::optional<SessionMarker::Contents> offered;
    CrashReporter::Settings settings;
    settings.reportsFolder = reports;
    settings.executable = executable;
    settings.firstLook = settings.lookInterval = std::chrono::milliseconds(10);
    {
        CrashReporter reporter(marker, settings, [&](const SessionMarker::Contents& crashed) { offered = crashed; });
        const auto ended = reporter.start();
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].pid, *report.pid);
        EXPECT_EQ(ended[0].version, Diagnostics::version());
        ASSERT_TRUE(ended[0].recordingProject);
        reporter.wait();
        EXPECT_EQ(offered, ended[0]);
    }

    const ProjectDocument document = ProjectDocument::open(*offered->recordingProject);
    EXPECT_GE(document.recordingDurationMs(), 1000);
    EXPECT_EQ(FolderListing::names(root / "support/Sessions"),
              std::vector<std::string>{std::to_string(SessionMarker::Contents::decode(readFile(marker.url()))->pid) +
                                       ".json"});

    // The report offered for the run: the system, the crash report, with the home folder and the user's name (here
    // the worktree's folder name) taken out.
    const std::string user = fs::path(TAVRIN_SOURCE_DIR).filename().string();
    const DiagnosticReport diagnostic =
        DiagnosticReport::collect(offered, {root / "support", reports, root / "logs", executable, {{home}, {user}}});
    ASSERT_EQ(diagnostic.files,
              (std::vector<fs::path>{diagnostic.folder / "system.txt", diagnostic.folder / names[0]}));
    EXPECT_TRUE(diagnostic.headline && diagnostic.headline->starts_with(std::string(GetParam().exception) + " in +0x"))
        << diagnostic.headline.value_or("(none)");
    const std::string copy = readFile(diagnostic.files[1]);
    EXPECT_EQ(copy.find(home + "/"), std::string::npos);
    EXPECT_EQ(copy.find("/" + user + "/"), std::string::npos);
    EXPECT_NE(copy.find("\"~/USER/"), std::string::npos) << copy;
    EXPECT_EQ(SystemCrashReport(copy).exception, GetParam().exception);
    EXPECT_NE(readFile(diagnostic.files[0]).find("A recording was in progress\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashRecovery,
                         ::testing::Values(Crash{"segv", "EXC_BAD_ACCESS (SIGSEGV)"},
                                           Crash{"abort", "EXC_CRASH (SIGABRT)"}),
                         [](const auto& info) { return std::string(info.param.end); });

TEST(CrashReporterOffer, ARunWithoutAReportIsOfferedOnlyWhenItWasRecording) {
    TemporaryDirectory root;
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() - 978'307'200;
    const auto write = [&](std::int32_t pid, double started, const std::string& extra) {
        root.write("support/Sessions/" + std::to_string(pid) + ".json", R"({"version":"1","build":"2","started":)" +
                                                                            std::to_string(started) + R"(,"pid":)" +
                                                                            std::to_string(pid) + extra + "}");
    };
    const auto none = [](std::int32_t) { return std::optional<SessionMarker::RunningProcess>(); };
    CrashReporter::Settings settings;
    settings.reportsFolder = root / "reports";
    settings.executable = "tavrin";
    settings.firstLook = settings.lookInterval = std::chrono::milliseconds(1);

    struct Case {
        std::string name;
        bool recording;
        bool suppressed;
        bool offered;
    };
    for (const Case& c : {Case{"not recording", false, false, false}, Case{"recording", true, false, true},
                          Case{"suppressed", true, true, false}}) {
        SCOPED_TRACE(c.name);
        write(900, now - 60, "");
        write(901, now - 120, c.recording ? R"(,"recordingProject":")" + (root / "gone.tavrin").string() + "\"" : "");
        SessionMarker marker(root / "support", 1, none);
        settings.reportsSuppressed = c.suppressed;
        std::vector<std::int32_t> offered;
        CrashReporter reporter(marker, settings,
                               [&](const SessionMarker::Contents& run) { offered.push_back(run.pid); });
        EXPECT_EQ(reporter.start().size(), 2u);
        reporter.wait();
        EXPECT_EQ(offered, c.offered ? std::vector<std::int32_t>{901} : std::vector<std::int32_t>{});
        marker.end();
    }
}

}  // namespace
}  // namespace tavrin
