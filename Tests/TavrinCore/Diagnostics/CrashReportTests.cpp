#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Diagnostics/CrashLogLocator.h"
#include "TavrinCore/Diagnostics/DeveloperSwitch.h"
#include "TavrinCore/Diagnostics/SystemCrashReport.h"
#include "TavrinCore/Foundation/JSONErrors.h"
#include "TavrinCore/Foundation/JSONTree.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;

// A report of the shape the crash handler writes: a header line, then the body.
std::string report(std::int64_t pid, const std::string& extraBody = "") {
    return R"({"app_version":"1.4","build_version":"88","crashReporterKey":"K-1"})" "\n"
           R"({
  "pid": )" + std::to_string(pid) + R"(,
  "exception": {"type": "EXC_BAD_ACCESS", "signal": "SIGSEGV"},
  "termination": {"indicator": "Segmentation fault: 11"},
  "sessionID": "S-1",
  "usedImages": [{"name": "libsystem_kernel.dylib"}, {"name": "Editor", "path": "/home/alice/bin/Editor"}],
  "faultingThread": 1,
  "threads": [
    {"frames": [{"imageIndex": 0, "symbol": "idle"}]},
    {"triggered": true, "frames": [
      {"imageIndex": 0, "symbol": "__pthread_kill"},
      {"imageIndex": 1, "imageOffset": 258498},
      {"imageIndex": 7},
      {"imageIndex": 1, "symbol": "main", "sourceFile": "/work/src/Engine", "sourceLine": 12, "sessionID": "inner"}
    ]}
  ])" + extraBody + R"(
})";
}

TEST(SystemCrashReport, SummarisesTheCrashedThread) {
    const SystemCrashReport summary(report(4242));
    EXPECT_EQ(summary.appVersion, "1.4");
    EXPECT_EQ(summary.build, "88");
    EXPECT_EQ(summary.exception, "EXC_BAD_ACCESS (SIGSEGV)");
    EXPECT_EQ(summary.termination, "Segmentation fault: 11");
    EXPECT_EQ(summary.pid, 4242);
    EXPECT_EQ(summary.frames, (std::vector<std::string>{"libsystem_kernel.dylib  __pthread_kill", "Editor  +0x3f1c2",
                                                        "???  +0x0", "Editor  main (Engine:12)"}));
}

TEST(SystemCrashReport, MissingAndMistypedMembersTakeTheirDefaults) {
    struct Case {
        std::string header;
        std::string body;
        SystemCrashReport expected;
    };
    const auto frames = [](std::vector<std::string> lines) {
        SystemCrashReport r;
        r.frames = std::move(lines);
        return r;
    };
    const auto exception = [](std::string text) {
        SystemCrashReport r;
        r.exception = std::move(text);
        return r;
    };
    const std::string threeThreads =
        R"("threads":[{"frames":[{"symbol":"a"}]},{"triggered":true,"frames":[{"symbol":"b"}]},{"frames":[]}])";
    const Case cases[] = {
        {"{}", "{}", SystemCrashReport()},
        {R"({"app_version":3})", R"({"pid":"12"})", SystemCrashReport()},
        {"{}", R"({"pid":4294967296})", SystemCrashReport()},
        {"{}", R"({"exception":{"signal":"SIGABRT"}})", exception("(SIGABRT)")},
        {"{}", R"({"exception":{"type":"EXC_CRASH"}})", exception("EXC_CRASH")},
        {"{}", R"({"exception":{"type":6,"signal":"SIGABRT"}})", exception("(SIGABRT)")},
        {"{}", R"({"faultingThread":5,)" + threeThreads + "}", frames({"???  b"})},
        {"{}", R"({"faultingThread":-1,)" + threeThreads + "}", frames({"???  b"})},
        {"{}", R"({"faultingThread":0,)" + threeThreads + "}", frames({"???  a"})},
        {"{}", R"({"threads":[{"frames":[{"symbol":"a"}]}]})", frames({})},
        {"{}", R"({"usedImages":[{"path":"/x"}],"threads":[{"triggered":true,"frames":[{"imageIndex":0,"imageOffset":0},{"imageIndex":3,"symbol":"s","sourceFile":"/a/f.c"}]}]})",
         frames({"???  +0x0", "???  s"})},
        {"{}", R"({"threads":[{"triggered":true,"frames":[{"sourceLine":4,"symbol":"s"}]}]})", frames({"???  s"})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemCrashReport(c.header + "\n" + c.body), c.expected) << c.header << "\n" << c.body;
    }
}

TEST(SystemCrashReport, TextsThatAreNoReportAreRefusedByBothReadingAndRedaction) {
    const std::vector<std::pair<std::string, bool>> texts = {
        {"{}", false},              // no line feed
        {"{}\n", true},             // empty body
        {"[]\n{}", false},          // header is not an object
        {"{}\n\"text\"", false},    // body is not an object
        {"{\n}\n{}", true},         // the header is only the first line
        {"{}\n{\"pid\":", true},    // truncated body
        {"{}\n{\"a\":\"\xff\"}", true},  // not UTF-8
    };
    const SystemCrashReport::PrivateNames names;
    for (const auto& [text, isParseError] : texts) {
        if (isParseError) {
            EXPECT_THROW(SystemCrashReport{text}, JSONParseError) << text;
            EXPECT_THROW(SystemCrashReport::redacted(text, names), JSONParseError) << text;
        } else {
            EXPECT_THROW(SystemCrashReport{text}, CrashReportFormatError) << text;
            EXPECT_THROW(SystemCrashReport::redacted(text, names), CrashReportFormatError) << text;
        }
    }
}

TEST(SystemCrashReport, RedactionRemovesIdentifyingMembersAtEveryDepthAndThePrivateNames) {
    const SystemCrashReport::PrivateNames names{{"/home/alice/"}, {"alice", "Alice Liddell"}};
    const std::string extra = R"(,
  "storeInfo": {"a": 1},
  "notes": ["sessionID", {"deviceIdentifierForVendor": "D", "sessionId": "kept"}],
  "vm": {"userID": 501, "coalitionID": 7, "sleepWakeUUID": "W", "bootSessionUUID": "B"},
  "homes": ["/home/alice/Movies/x.tavrin", "/home/alice", "/home/alicex/y", "/home/bob/z", "/home/"],
  "people": "Alice Liddell (alice) ran malice as alice_2 and alice")";
    const std::string text = SystemCrashReport::redacted(report(99, extra), names);
    for (const std::string& key : SystemCrashReport::identifyingKeys()) {
        EXPECT_EQ(text.find("\"" + key + "\" :"), std::string::npos) << key;
    }
    EXPECT_EQ(text.find("home/alice"), std::string::npos) << text;
    EXPECT_EQ(text.find("Alice"), std::string::npos) << text;
    EXPECT_EQ(text.find("/home/bob"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("sessionID")"), std::string::npos) << "a string equal to a key stays";
    EXPECT_NE(text.find(R"("sessionId")"), std::string::npos);
    const JSONTree body = JSONTree::parse(text.substr(text.find('\n') + 1));
    EXPECT_EQ(*body.find("homes"), JSONTree(JSONTree::Array{"~/Movies/x.tavrin", "~", "/home/USER/y", "/home/USER/z",
                                                            "/home/"}));
    EXPECT_EQ(*body.find("people"), JSONTree("USER (USER) ran malice as USER_2 and USER"));
    EXPECT_NE(text.find(R"("~/bin/Editor")"), std::string::npos);

    // The header is one compact line; the result reads again with the same summary.
    EXPECT_EQ(text.substr(0, text.find('\n')), R"({"app_version":"1.4","build_version":"88"})");
    EXPECT_EQ(SystemCrashReport(text), SystemCrashReport(report(99, extra)));
}

TEST(SystemCrashReport, EmptyReportRedactsToEmptyObjects) {
    const std::string text = SystemCrashReport::redacted("{}\n{}", SystemCrashReport::PrivateNames());
    EXPECT_EQ(text, "{}\n{}");
    EXPECT_EQ(SystemCrashReport(text), SystemCrashReport());
    EXPECT_EQ(SystemCrashReport::identifyingKeys().size(), 8u);
}

TEST(SystemCrashReport, CurrentUserNamesComeFromTheUserDatabase) {
    const auto names = SystemCrashReport::PrivateNames::ofCurrentUser();
    ASSERT_FALSE(names.homeFolders.empty());
    ASSERT_FALSE(names.userNames.empty());
    const std::string text =
        SystemCrashReport::redacted("{}\n{\"p\":\"" + names.homeFolders.front() + "/x " + names.userNames.front() + "\"}");
    EXPECT_NE(text.find("~/x USER"), std::string::npos) << text;
}

class CrashLogLocatorTest : public ::testing::Test {
protected:
    fs::path write(const std::string& relative, const std::string& text, std::chrono::system_clock::time_point date) {
        const fs::path path = folder_.write(relative, text);
        const auto sinceEpoch = date.time_since_epoch();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
        const timespec time{seconds.count(),
                            static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch - seconds).count())};
        const timespec times[2] = {time, time};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        return path;
    }

    TemporaryDirectory folder_;
    const std::chrono::system_clock::time_point start_ =
        std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
};

TEST_F(CrashLogLocatorTest, AcceptsOnlyReportsOfTheRun) {
    using std::chrono::milliseconds;
    const auto later = start_ + std::chrono::seconds(30);
    write("Tavrin-2024-05-01-120000.ips", report(77), later);
    write("Retired/Tavrin-2024-05-01-110000.ips", report(77), later);
    write("Tavrin-early-ok.ips", report(77), start_ - milliseconds(500));
    write("Tavrin-early-exact.ips", report(77), start_ - milliseconds(1000));
    const std::vector<std::string> refused[] = {
        {"Tavrin-too-early.ips", report(77)},
        {"Other-1.ips", report(77)},
        {"Tavrin 1.ips", report(77)},
        {"TavrinHelper-1.ips", report(77)},
        {"Tavrin-upper.IPS", report(77)},
        {"Tavrin-text.ips.txt", report(77)},
        {"Tavrin-other-pid.ips", report(78)},
        {"Tavrin-no-pid.ips", "{}\n{\"threads\":[]}"},
        {"Tavrin-bad-header.ips", "{\"app_version\":\n\"1\"}\n{\"pid\":77}"},
        {"Tavrin-one-line.ips", "{\"pid\":77}"},
        {"Tavrin-latin1.ips", "{}\n{\"pid\":77,\"n\":\"\xe9\"}"},
        {"Retired/Deeper/Tavrin-nested.ips", report(77)},
    };
    for (const auto& entry : refused) {
        write(entry[0], entry[1], entry[0] == "Tavrin-too-early.ips" ? start_ - milliseconds(1500) : later);
    }
    fs::create_directories(folder_ / "Tavrin-folder.ips");

    std::vector<std::string> names;
    for (const fs::path& path : CrashLogLocator::logs(77, "Tavrin", start_, folder_.path())) {
        names.push_back(path.lexically_relative(folder_.path()).string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Retired/Tavrin-2024-05-01-110000.ips", "Tavrin-2024-05-01-120000.ips",
                                               "Tavrin-early-exact.ips", "Tavrin-early-ok.ips"}));
}

TEST_F(CrashLogLocatorTest, MissingFolderGivesNothing) {
    EXPECT_TRUE(CrashLogLocator::logs(1, "Tavrin", start_, folder_ / "absent").empty());
}

TEST(CrashLogLocator, DefaultFolderIsInTheUserStateFolder) {
    {
        const testing::ScopedEnvironment state("XDG_STATE_HOME", std::string("/var/state-of/u"));
        EXPECT_EQ(CrashLogLocator::defaultFolder(), fs::path("/var/state-of/u/Tavrin/DiagnosticReports"));
    }
    const testing::ScopedEnvironment relative("XDG_STATE_HOME", std::string("relative/state"));
    const fs::path folder = CrashLogLocator::defaultFolder();
    EXPECT_TRUE(folder.is_absolute());
    EXPECT_EQ(folder.filename(), "DiagnosticReports");
    EXPECT_EQ(folder.parent_path().parent_path().filename(), "state");
}

TEST(DeveloperSwitch, IsOffInShippingBuilds) {
    static_assert(DeveloperSwitch::isShipping);
    EXPECT_FALSE(DeveloperSwitch::value("TAVRIN_OPENH264").has_value());
    EXPECT_FALSE(DeveloperSwitch::isOn("anything"));
}

}  // namespace
}  // namespace tavrin
