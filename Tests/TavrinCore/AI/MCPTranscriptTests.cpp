// The MCP mode end to end: a client's lines go in on a pipe, the tools forward to a control listener of the test's
// own over a real socket, and the replies come back on a pipe.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "AITestSupport.h"
#include "Support/GoldenFile.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/AI/AIControlClient.h"
#include "TavrinCore/AI/AIControlListener.h"
#include "TavrinCore/AI/AIPrompts.h"
#include "TavrinCore/AI/AIStartRequest.h"
#include "TavrinCore/AI/AIToolSchemas.h"
#include "TavrinCore/AI/MCP/MCPInputLoop.h"
#include "TavrinCore/Foundation/JSONTree.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::LineReader;

std::string goldenPath() { return std::string(TAVRIN_SOURCE_DIR) + "/Tests/TavrinCore/AI/Golden/tools-list.json"; }

class MCPTranscript : public ::testing::Test {
protected:
    testing::TemporaryDirectory folder;
    std::atomic<int> waitsStarted{0};
    std::atomic<long long> stopSeenAtMs{0};

    std::unique_ptr<AIControlListener> listener;
    std::shared_ptr<MCPConnection> connection;
    int toServer[2] = {-1, -1};
    int fromServer[2] = {-1, -1};
    std::thread loop;
    std::unique_ptr<LineReader> reader;

    void SetUp() override {
        listener = std::make_unique<AIControlListener>(
            (folder / "ai-control.sock").string(), [this](const AIControlRequest& request, std::stop_token stop) {
                if (request.kind == AIControlRequest::Kind::waitForRecording) {
                    ++waitsStarted;
                    const auto deadline = std::chrono::steady_clock::now() +
                                          std::chrono::duration<double>(request.timeoutS);
                    while (!stop.stop_requested() && std::chrono::steady_clock::now() < deadline) {
                        std::this_thread::sleep_for(2ms);
                    }
                    if (stop.stop_requested()) {
                        stopSeenAtMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now().time_since_epoch())
                                           .count();
                        return AIControlReply::failure("Cancelled.");
                    }
                    AIControlReply reply;
                    reply.ok = true;
                    reply.message = "The recording is saved.";
                    reply.projectPath = "/home/p/Take.tavrin";
                    return reply;
                }
                AIControlReply reply;
                reply.ok = true;
                reply.status = AIStatus{false, std::nullopt, true, true, "dev", true};
                return reply;
            });

        const AIControlClient client(folder / "ai-control.sock", nullptr, 1);
        std::vector<MCPTool> tools;
        for (const auto& entry : AIToolSchemas::all()) {
            tools.push_back({entry.name, entry.description, entry.schema, handler(entry.name, client)});
        }
        auto server = std::make_shared<MCPServer>(
            "tavrin", "dev", "Use Tavrin's tools.", std::move(tools),
            std::vector<MCPPrompt>{{"tutorial", "Make a polished screen tutorial video with Tavrin.", std::string(AIPrompts::tutorial)},
                                   {"screenshot", "Make guide screenshots with Tavrin.", std::string(AIPrompts::guide)}});

        ASSERT_EQ(::pipe2(toServer, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(fromServer, O_CLOEXEC), 0);
        const int out = fromServer[1];
        connection = MCPConnection::make(server, [out](const std::string& line) {
            const std::string bytes = line + "\n";
            ASSERT_EQ(::write(out, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        });
        loop = std::thread([this] {
            MCPInputLoop::Options options;
            options.input = toServer[0];
            MCPInputLoop::run(*connection, options);
        });
        reader = std::make_unique<LineReader>(fromServer[0]);
    }

    void TearDown() override {
        ::close(toServer[1]);
        loop.join();
        connection.reset();
        ::close(toServer[0]);
        ::close(fromServer[0]);
        ::close(fromServer[1]);
        listener.reset();
    }

    // The test's own tool handlers: the recording tools forward to the listener, like the MCP mode's.
    static std::function<MCPToolResult(const JSONValue&)> handler(const std::string& name, const AIControlClient& client) {
        return [name, client](const JSONValue& arguments) {
            AIControlReply reply;
            if (name == "tavrin_status") {
                reply = client.send(AIControlRequest::status());
                const auto line = JSONTree::data(reply.status->encode(), false);
                return reply.ok ? MCPToolResult::text(line) : MCPToolResult::error(*reply.message);
            }
            if (name == "tavrin_start_recording") {
                try {
                    AIStartRequest start(arguments);
                    return MCPToolResult::text("start " + JSONTree::data(start.target.encode(), false));
                } catch (const AIStartRequest::Invalid& invalid) {
                    return MCPToolResult::error(invalid.what());
                }
            }
            if (name == "tavrin_wait_for_recording") {
                const JSONValue* timeout = arguments["timeout_seconds"];
                const double seconds = timeout != nullptr && timeout->number() ? *timeout->number() : 600;
                reply = MCPProgress::heartbeat(0.05, seconds, [&] {
                    return client.send(AIControlRequest::waitForRecording(seconds));
                });
                return reply.ok ? MCPToolResult::text(*reply.projectPath) : MCPToolResult::error(*reply.message);
            }
            return MCPToolResult::error("not part of this test");
        };
    }

    void send(const std::string& line) {
        const std::string bytes = line + "\n";
        ASSERT_EQ(::write(toServer[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    JSONValue next(std::chrono::milliseconds timeout = 5000ms) {
        const auto line = reader->next(timeout);
        EXPECT_TRUE(line) << "no line from the server";
        return line ? JSONValue::parse(*line) : JSONValue();
    }

    JSONValue exchange(const std::string& line) {
        send(line);
        return next();
    }
};

TEST_F(MCPTranscript, HandshakePingAndPrompts) {
    const JSONValue initialize = exchange(
        R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-03-26","capabilities":{},"clientInfo":{"name":"client","version":"1"}}})");
    EXPECT_EQ(*(*initialize["result"])["protocolVersion"], JSONValue("2025-03-26"));
    send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    send("   \t ");
    EXPECT_EQ(exchange(R"({"jsonrpc":"2.0","id":1,"method":"ping"})"),
              JSONValue::parse(R"({"jsonrpc":"2.0","id":1,"result":{}})"));

    const JSONValue prompts = exchange(R"({"jsonrpc":"2.0","id":2,"method":"prompts/list"})");
    ASSERT_EQ((*prompts["result"])["prompts"]->array()->size(), 2u);
    const JSONValue tutorial = exchange(R"({"jsonrpc":"2.0","id":3,"method":"prompts/get","params":{"name":"tutorial"}})");
    const auto& messages = *(*tutorial["result"])["messages"]->array();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(*messages[0]["role"], JSONValue("user"));
    EXPECT_EQ(*(*messages[0]["content"])["text"], JSONValue(std::string(AIPrompts::tutorial)));
}

TEST_F(MCPTranscript, ListsTheWholeCatalogueAsTheGoldenFileHasIt) {
    const JSONValue listed = exchange(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})");
    const JSONValue& result = *listed["result"];
    if (testing::GoldenFile::updating()) {
        testing::GoldenFile::write(goldenPath(), JSONTree::data(result.toTree(), true) + "\n");
    }
    const JSONValue golden = JSONValue::parse(testing::readFile(goldenPath()));
    ASSERT_EQ(golden["tools"]->array()->size(), 20u);
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_EQ((*result["tools"]->array())[i], (*golden["tools"]->array())[i])
            << "tool " << i << " differs from " << goldenPath();
    }
    EXPECT_EQ(result, golden);
}

TEST_F(MCPTranscript, ToolCallsRunConcurrentlyAndFinishOutOfOrder) {
    send(R"({"jsonrpc":"2.0","id":10,"method":"tools/call","params":{"name":"tavrin_wait_for_recording","arguments":{"timeout_seconds":0.4}}})");
    send(R"({"jsonrpc":"2.0","id":11,"method":"tools/call","params":{"name":"tavrin_status"}})");
    send(R"({"jsonrpc":"2.0","id":12,"method":"tools/call","params":{"name":"tavrin_start_recording","arguments":{"window_id":7,"display_id":1}}})");
    std::vector<JSONValue> replies{next(), next(), next()};
    EXPECT_EQ(*replies[2]["id"], JSONValue(10)) << "the long call finishes last";
    for (const auto& reply : replies) {
        const JSONValue& result = *reply["result"];
        const std::string text = *(*(*result["content"]->array())[0]["text"]).string();
        if (*reply["id"] == JSONValue(10)) {
            EXPECT_EQ(text, "/home/p/Take.tavrin");
        } else if (*reply["id"] == JSONValue(11)) {
            EXPECT_EQ(JSONValue::parse(text), JSONValue::parse(
                R"({"recording":false,"screenRecordingAllowed":true,"accessibilityAllowed":true,"version":"dev","askBeforeEachRun":true})"));
        } else {
            EXPECT_EQ(text, "Give exactly one of window_id, display_id or area.");
            EXPECT_EQ(*result["isError"], JSONValue(true));
        }
    }
}

TEST_F(MCPTranscript, ProgressNotificationsPrecedeTheReply) {
    send(R"({"jsonrpc":"2.0","id":"w","method":"tools/call","params":{"name":"tavrin_wait_for_recording","arguments":{"timeout_seconds":0.7},"_meta":{"progressToken":"p1"}}})");
    std::vector<JSONValue> progress;
    for (;;) {
        const JSONValue message = next();
        if (message["id"] != nullptr) {
            EXPECT_EQ(*message["id"], JSONValue("w"));
            break;
        }
        EXPECT_EQ(*message["method"], JSONValue("notifications/progress"));
        progress.push_back(*message["params"]);
    }
    ASSERT_GE(progress.size(), 1u);
    for (const auto& params : progress) {
        EXPECT_EQ(*params["progressToken"], JSONValue("p1"));
        EXPECT_EQ(*params["total"], JSONValue(1));
        EXPECT_GT(*params["progress"]->number(), 0);
        EXPECT_LE(*params["progress"]->number(), 0.99);
    }
}

TEST_F(MCPTranscript, CancellationReachesTheApplicationsHandlerAcrossTheSocket) {
    send(R"({"jsonrpc":"2.0","id":20,"method":"tools/call","params":{"name":"tavrin_wait_for_recording","arguments":{"timeout_seconds":600}}})");
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (waitsStarted == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_EQ(waitsStarted, 1);
    const auto cancelledAt = std::chrono::steady_clock::now();
    send(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":20,"reason":"user"}})");
    while (stopSeenAtMs == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_NE(stopSeenAtMs, 0) << "the application's handler was not cancelled";
    const auto took = stopSeenAtMs - std::chrono::duration_cast<std::chrono::milliseconds>(cancelledAt.time_since_epoch()).count();
    EXPECT_LT(took, 600) << "a cancel reaches the handler within one poll slice (about 251 ms)";

    EXPECT_EQ(*exchange(R"({"jsonrpc":"2.0","id":21,"method":"ping"})")["id"], JSONValue(21));
    EXPECT_FALSE(reader->next(300ms)) << "the cancelled call gets no reply";
}

TEST_F(MCPTranscript, MalformedLinesGetTheirErrorsAndNeverEndTheServer) {
    EXPECT_EQ(exchange("this is not JSON"),
              JSONValue::parse(R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})"));
    // The "jsonrpc" member is never looked at.
    EXPECT_EQ(exchange(R"({"jsonrpc":"1.0","id":2,"method":"ping"})"),
              JSONValue::parse(R"({"jsonrpc":"2.0","id":2,"result":{}})"));
    EXPECT_EQ(exchange(R"({"jsonrpc":"2.0","id":3,"method":"resources/list"})"),
              JSONValue::parse(R"({"jsonrpc":"2.0","id":3,"error":{"code":-32601,"message":"Method not found: resources/list"}})"));

    const std::string huge(5 * 1024 * 1024, '[');
    EXPECT_EQ(*(*exchange(huge)["error"])["code"], JSONValue(-32700));
    const std::string bigID(1024 * 1024, 'x');
    EXPECT_EQ(*exchange(R"({"jsonrpc":"2.0","id":")" + bigID + R"(","method":"ping"})")["id"], JSONValue(bigID));
    EXPECT_EQ(*exchange("{\"jsonrpc\":\"2.0\",\"id\":4,\"method\":\"ping\"}\r")["id"], JSONValue(4));
}

}  // namespace
}  // namespace tavrin
