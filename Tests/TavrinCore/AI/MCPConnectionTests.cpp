#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "AITestSupport.h"
#include "TavrinCore/AI/MCP/MCPConnection.h"
#include "TavrinCore/AI/MCP/MCPProgress.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::LineCollector;
using testing::messageWithID;

class MCPConnectionTest : public ::testing::Test {
protected:
    LineCollector out;
    testing::Counter started;
    testing::Counter stoppedEarly;
    std::function<void()> reportHook;

    std::shared_ptr<MCPConnection> connection = MCPConnection::make(
        std::make_shared<MCPServer>(
            "t", "1", "",
            std::vector<MCPTool>{
                MCPTool{"wait", "", JSONValue::Object{},
                        [this](const JSONValue&) {
                            started.add();
                            if (testing::waitForStop(MCPProgress::stopToken(), 3000ms)) {
                                stoppedEarly.add();
                            }
                            return MCPToolResult::text("done");
                        }},
                MCPTool{"report", "", JSONValue::Object{},
                        [this](const JSONValue&) {
                            if (reportHook) {
                                reportHook();
                            }
                            return MCPToolResult::text(MCPProgress::report() != nullptr ? "reporter" : "none");
                        }}},
            std::vector<MCPPrompt>{}),
        [this](const std::string& line) { out.add(line); });

    void TearDown() override {
        connection->cancelAll();
        ASSERT_TRUE(connection->waitUntilIdle(5000ms));
    }
};

TEST_F(MCPConnectionTest, CancellationReachesTheRunningCallAndDropsItsReply) {
    connection->receive(R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"wait"}})");
    ASSERT_TRUE(started.waitFor(1)) << "the call never started";
    // A string id holding the same digits names another request.
    connection->receive(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":"5"}})");
    connection->receive(R"({"jsonrpc":"2.0","id":6,"method":"notifications/cancelled","params":{}})");
    connection->receive(R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
    ASSERT_TRUE(out.waitForCount(1));
    EXPECT_TRUE(messageWithID(out.lines(), 1));
    EXPECT_FALSE(connection->isIdle());
    EXPECT_EQ(stoppedEarly.value(), 0);

    connection->receive(R"({"jsonrpc":"2.0","id":9,"method":"notifications/cancelled","params":{"requestId":5}})");
    ASSERT_TRUE(connection->waitUntilIdle(2000ms));
    EXPECT_EQ(stoppedEarly.value(), 1);
    EXPECT_EQ(out.lines().size(), 1u) << "neither the cancelled call nor the cancellation is answered";
}

TEST_F(MCPConnectionTest, IdleOnlyWhenNothingIsInFlight) {
    EXPECT_TRUE(connection->isIdle());
    EXPECT_TRUE(connection->waitUntilIdle(0ms));
    connection->cancelAll();
    connection->receive("not json");
    connection->receive(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    ASSERT_TRUE(out.waitForCount(1));
    EXPECT_TRUE(connection->waitUntilIdle(2000ms));
    EXPECT_EQ(out.lines().size(), 1u);
    EXPECT_NE(out.lines()[0].find("-32700"), std::string::npos);
}

TEST_F(MCPConnectionTest, CancelAllWritesNoReplyOfARunningRequest) {
    connection->receive(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"wait"}})");
    connection->receive(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"wait"}})");
    ASSERT_TRUE(started.waitFor(2)) << "the calls never started";
    connection->cancelAll();
    ASSERT_TRUE(connection->waitUntilIdle(2000ms));
    EXPECT_TRUE(out.lines().empty());
}

// Ids are matched exactly as sent: cancelling one of two ids that one double holds cancels that one alone.
TEST_F(MCPConnectionTest, IdsBeyondADoubleStayApart) {
    connection->receive(R"({"jsonrpc":"2.0","id":9007199254740992,"method":"tools/call","params":{"name":"wait"}})");
    connection->receive(R"({"jsonrpc":"2.0","id":9007199254740993,"method":"tools/call","params":{"name":"wait"}})");
    ASSERT_TRUE(started.waitFor(2)) << "the calls never started";
    connection->receive(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":9007199254740992}})");
    ASSERT_TRUE(stoppedEarly.waitFor(1)) << "the cancellation reached no call";
    ASSERT_TRUE(out.waitForCount(1, 5000ms)) << "the other call never answered";
    ASSERT_TRUE(connection->waitUntilIdle(5000ms));
    EXPECT_EQ(stoppedEarly.value(), 1);
    ASSERT_EQ(out.lines().size(), 1u);
    EXPECT_NE(out.lines()[0].find(R"("id":9007199254740993,)"), std::string::npos) << out.lines()[0];
}

// Tool calls share a bounded pool of threads; past what it runs and queues, a call is refused at once.
TEST_F(MCPConnectionTest, ToolCallsShareABoundedPoolOfThreads) {
    const std::size_t before = testing::threadCount();
    const int calls = static_cast<int>(MCPConnection::maxRunningCalls + MCPConnection::maxWaitingCalls) + 20;
    for (int id = 1; id <= calls; ++id) {
        connection->receive(R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
                            R"(,"method":"tools/call","params":{"name":"wait"}})");
    }
    ASSERT_TRUE(started.waitFor(static_cast<int>(MCPConnection::maxRunningCalls)));
    EXPECT_LE(testing::threadCount(), before + MCPConnection::maxRunningCalls);
    // The calls past the queue were refused at once as busy, each under its own id; a ping still gets through.
    connection->receive(R"({"jsonrpc":"2.0","id":"p","method":"ping"})");
    ASSERT_TRUE(out.waitFor([](const auto& lines) { return messageWithID(lines, JSONValue("p")).has_value(); }));
    const auto lines = out.lines();
    const JSONValue busy = MCPServer::resultJSON(MCPToolResult::error(std::string(MCPConnection::busyText)));
    std::set<double> refused;
    for (const auto& line : lines) {
        const JSONValue reply = JSONValue::parse(line);
        if (reply["id"]->number()) {
            EXPECT_EQ(*reply["result"], busy) << line;
            refused.insert(*reply["id"]->number());
        }
    }
    EXPECT_GE(refused.size(), 20u);
    EXPECT_LE(refused.size(), static_cast<std::size_t>(calls) - MCPConnection::maxRunningCalls);
    EXPECT_EQ(started.value(), static_cast<int>(MCPConnection::maxRunningCalls)) << "the queue waits its turn";
    // Cancelled, the running calls end and the queued ones never start.
    connection->cancelAll();
    ASSERT_TRUE(connection->waitUntilIdle(10000ms));
    EXPECT_LE(started.value(), static_cast<int>(MCPConnection::maxRunningCalls + MCPConnection::maxWaitingCalls));
}

// With no thread to spare, a tool call is refused as busy and every other line is answered on the reading thread,
// rather than the process ending on the failed start of a thread.
TEST_F(MCPConnectionTest, LinesAreAnsweredWhenNoThreadCanBeStarted) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!testing::threadless()) {
                ::_exit(2);
            }
            connection->receive(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"wait"}})");
            connection->receive(R"({"jsonrpc":"2.0","id":2,"method":"ping"})");
            const JSONValue busy = MCPServer::resultJSON(MCPToolResult::error(std::string(MCPConnection::busyText)));
            const auto refused = messageWithID(out.lines(), 1);
            const auto answered = messageWithID(out.lines(), 2);
            ::_exit(refused && *(*refused)["result"] == busy && answered && started.value() == 0 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MCPConnectionTest, ProgressIsThrottledAndClamped) {
    reportHook = [] {
        const auto* report = MCPProgress::report();
        ASSERT_NE(report, nullptr);
        (*report)(-0.2);  // first: passes, sent as 0
        (*report)(0.5);   // too soon: dropped
        (*report)(1.7);   // final reports always pass, sent as 1
    };
    connection->receive(
        R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"report","_meta":{"progressToken":"tok"}}})");
    ASSERT_TRUE(out.waitForCount(3));
    const auto lines = out.lines();
    EXPECT_EQ(JSONValue::parse(lines[0]),
              JSONValue::parse(R"({"jsonrpc":"2.0","method":"notifications/progress","params":{"progressToken":"tok","progress":0,"total":1}})"));
    EXPECT_EQ(*JSONValue::parse(lines[1])["params"], JSONValue::parse(R"({"progressToken":"tok","progress":1,"total":1})"));
    EXPECT_EQ(*(*JSONValue::parse(lines[2])["result"])["content"], JSONValue::parse(R"([{"type":"text","text":"reporter"}])"));
}

TEST_F(MCPConnectionTest, OnlyToolCallsWithATokenGetAReporter) {
    connection->receive(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"report"}})");
    connection->receive(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"report","_meta":{"progressToken":null}}})");
    ASSERT_TRUE(out.waitForCount(2));
    EXPECT_NE(messageWithID(out.lines(), 1)->compactText()->find("none"), std::string::npos);
    EXPECT_NE(messageWithID(out.lines(), 2)->compactText()->find("reporter"), std::string::npos);
}

TEST_F(MCPConnectionTest, HeartbeatReportsElapsedTimeBelowOne) {
    reportHook = [] {
        MCPProgress::heartbeat(0.05, 0.5, [] { std::this_thread::sleep_for(1300ms); });
    };
    connection->receive(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"report","_meta":{"progressToken":7}}})");
    ASSERT_TRUE(out.waitFor([](const auto& lines) { return messageWithID(lines, 1).has_value(); }));
    std::vector<double> fractions;
    for (const auto& line : out.lines()) {
        const JSONValue message = JSONValue::parse(line);
        if (message["method"] != nullptr) {
            EXPECT_EQ(*(*message["params"])["progressToken"], JSONValue(7));
            fractions.push_back(*(*message["params"])["progress"]->number());
        }
    }
    // Every 0.05 s, throttled to one per 0.5 s: about three reports, the elapsed seconds themselves (the first one
    // period after the start at the soonest), at most 0.99.
    ASSERT_GE(fractions.size(), 2u);
    EXPECT_LE(fractions.size(), 4u);
    EXPECT_GE(fractions[0], 0.05);
    EXPECT_LT(fractions[0], fractions[1]);
    EXPECT_EQ(fractions.back(), 0.99);
}

TEST(MCPProgress, HeartbeatWithoutReporterOnlyRunsTheOperation) {
    EXPECT_EQ(MCPProgress::report(), nullptr);
    EXPECT_EQ(MCPProgress::heartbeat(0.01, 1, [] { return 42; }), 42);
    EXPECT_THROW(MCPProgress::heartbeat(0.01, 1, []() -> int { throw std::runtime_error("x"); }), std::runtime_error);
}

TEST(MCPConnectionKey, IsTheCompactTextOfTheID) {
    EXPECT_EQ(MCPConnection::requestKey(JSONValue(5)), "5");
    EXPECT_EQ(MCPConnection::requestKey(JSONValue(5.0)), "5");
    EXPECT_EQ(MCPConnection::requestKey(JSONValue("5")), "\"5\"");
    EXPECT_EQ(MCPConnection::requestKey(JSONValue(std::nan(""))), "");
    // Ids beyond a double: one key per value, however it is spelt, and apart from the double's neighbours.
    const std::string exact = MCPConnection::requestKey(JSONValue::parse("9007199254740993"));
    EXPECT_EQ(MCPConnection::requestKey(JSONValue::parse("9.007199254740993e15")), exact);
    EXPECT_EQ(MCPConnection::requestKey(JSONValue::parse("9007199254740993.000")), exact);
    EXPECT_NE(MCPConnection::requestKey(JSONValue::parse("9007199254740992")), exact);
    EXPECT_NE(MCPConnection::requestKey(JSONValue::parse("\"9007199254740993\"")), exact);
}

}  // namespace
}  // namespace tavrin
