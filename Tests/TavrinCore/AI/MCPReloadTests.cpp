#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "AITestSupport.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/AI/MCP/MCPInputLoop.h"
#include "TavrinCore/AI/MCP/MCPReload.h"

extern char** environ;

namespace tavrin {
namespace {

using namespace std::chrono_literals;

// When started as the child of the self-reload test, this program serves a small MCP mode on standard input and
// output and exits at the end of input, before any test runs.
bool runAsMCPChildIfAsked() {
    const char* executable = std::getenv("TAVRIN_TEST_MCP_EXECUTABLE");
    if (std::getenv("TAVRIN_TEST_MCP_CHILD") == nullptr || executable == nullptr) {
        return false;
    }
    MCPInputLoop::Options options;
    options.executable = executable;
    options.handOver = MCPReload::takeHandOver();
    options.startStamp = MCPReload::Stamp::of(options.executable);
    const bool restarted = options.handOver.restarted;
    const auto emit = [](const std::string& line) {
        const std::string bytes = line + "\n";
        if (::write(1, bytes.data(), bytes.size()) < 0) {
            ::_exit(0);
        }
    };
    options.emit = emit;
    auto server = std::make_shared<MCPServer>(
        "tavrin", "dev", "",
        std::vector<MCPTool>{MCPTool{"whoami", "", JSONValue::Object{}, [restarted](const JSONValue&) {
            const bool handOverLeft = std::getenv("TAVRIN_MCP_PENDING") != nullptr ||
                                      std::getenv("TAVRIN_MCP_RESTARTED") != nullptr ||
                                      std::getenv("TAVRIN_MCP_UNREAD_FD") != nullptr;
            return MCPToolResult::text(std::to_string(::getpid()) + (restarted ? " restarted" : " first") +
                                       (handOverLeft ? " dirty" : " clean"));
        }}},
        std::vector<MCPPrompt>{});
    const auto connection = MCPConnection::make(server, emit);
    MCPInputLoop::run(*connection, options);
    ::_exit(0);
}

[[maybe_unused]] const bool childRan = runAsMCPChildIfAsked();

std::string call(int id) {
    return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"tools/call","params":{"name":"whoami"}})" + "\n";
}

std::string whoami(const JSONValue& reply) {
    return *(*(*(*reply["result"])["content"]->array())[0]["text"]).string();
}

TEST(MCPReload, RestartsOnlyWhenIdleAndTheStampChanged) {
    const MCPReload::Stamp started{10, 100.5};
    EXPECT_FALSE(MCPReload::shouldRestart(started, MCPReload::Stamp{11, 100.5}, false));
    EXPECT_FALSE(MCPReload::shouldRestart(started, std::nullopt, true));
    EXPECT_FALSE(MCPReload::shouldRestart(started, started, true));
    EXPECT_TRUE(MCPReload::shouldRestart(started, MCPReload::Stamp{10, 100.25}, true));
    EXPECT_TRUE(MCPReload::shouldRestart(started, MCPReload::Stamp{11, 100.5}, true));

    testing::TemporaryDirectory folder;
    EXPECT_EQ(MCPReload::Stamp::of((folder / "missing").string()), std::nullopt);
    const auto file = folder.write("exe", "x").string();
    EXPECT_EQ(MCPReload::Stamp::of(file), MCPReload::Stamp::of(file));
    EXPECT_EQ(MCPReload::toolsChangedNotification.size(), 61u);
}

TEST(MCPReload, AFailedRestartKeepsServingTheLine) {
    testing::TemporaryDirectory folder;
    const auto notExecutable = folder.write("tavrin", "not a program").string();
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    testing::LineCollector out;
    auto server = std::make_shared<MCPServer>("t", "1", "", std::vector<MCPTool>{}, std::vector<MCPPrompt>{});
    const auto connection = MCPConnection::make(server, [&](const std::string& line) { out.add(line); });
    int attempts = 0;
    MCPInputLoop::Options options;
    options.input = input[0];
    options.executable = notExecutable;
    options.startStamp = MCPReload::Stamp{1, 1};
    options.restart = [&](const std::string& executable, const std::string& pending, std::string_view unread) {
        ++attempts;
        return MCPReload::restart(executable, pending, unread);
    };
    std::thread loop([&] { MCPInputLoop::run(*connection, options); });
    const std::string lines = "{\"id\":1,\"method\":\"ping\"}\n";
    ASSERT_EQ(::write(input[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    EXPECT_TRUE(out.waitForCount(1));
    ::close(input[1]);
    loop.join();
    ::close(input[0]);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(out.lines(), std::vector<std::string>{R"({"id":1,"jsonrpc":"2.0","result":{}})"});
    EXPECT_EQ(std::getenv("TAVRIN_MCP_PENDING"), nullptr);
    EXPECT_EQ(std::getenv("TAVRIN_MCP_RESTARTED"), nullptr);
    EXPECT_EQ(std::getenv("TAVRIN_MCP_UNREAD_FD"), nullptr);
}

TEST(MCPReload, ReplacesItselfAndLosesNoInput) {
    testing::TemporaryDirectory folder;
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    self[length] = '\0';
    const auto script = folder.write("tavrin", "#!/bin/sh\nexec '" + std::string(self) + "' \"$@\"\n");
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);

    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    std::vector<std::string> environment{"TAVRIN_TEST_MCP_CHILD=1", "TAVRIN_TEST_MCP_EXECUTABLE=" + script.string()};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        environment.emplace_back(*variable);
    }
    std::vector<char*> envp;
    for (auto& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    std::string program = script.string();
    std::string mode = "mcp";
    char* argv[] = {program.data(), mode.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, script.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    testing::LineReader reader(fromChild[0]);

    auto write = [&](const std::string& bytes) {
        ASSERT_EQ(::write(toChild[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    };
    write(call(1));
    const auto first = reader.next(20s);
    ASSERT_TRUE(first);
    EXPECT_EQ(whoami(JSONValue::parse(*first)), std::to_string(child) + " first clean");

    // The executable is rewritten; lines then arrive two at a time. The old image restarts at the first line it
    // reads while idle, so a pair may still be answered by it when its last reply was just being written.
    const timespec times[2] = {{0, UTIME_OMIT}, {1234567890, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, script.c_str(), times, 0), 0);
    const std::string before = std::to_string(child) + " first clean";
    const std::string restarted = std::to_string(child) + " restarted clean";
    bool sawNotice = false;
    int nextID = 2;
    for (int round = 0; round < 5 && !sawNotice; ++round) {
        const int a = nextID++;
        const int b = nextID++;
        write(call(a) + call(b));
        std::map<double, std::string> answers;
        std::map<double, std::string> expected;
        while (answers.size() < 2) {
            const auto line = reader.next(20s);
            ASSERT_TRUE(line) << "a line sent to the server was never answered";
            if (*line == MCPReload::toolsChangedNotification) {
                EXPECT_FALSE(sawNotice);
                sawNotice = true;
                continue;
            }
            const JSONValue reply = JSONValue::parse(*line);
            const double id = *reply["id"]->number();
            answers[id] = whoami(reply);
            expected[id] = sawNotice ? restarted : before;
        }
        EXPECT_EQ(answers, expected);
        EXPECT_TRUE(answers.count(a) == 1 && answers.count(b) == 1);
    }
    EXPECT_TRUE(sawNotice);

    ::close(toChild[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    ::close(fromChild[0]);
}

}  // namespace
}  // namespace tavrin
