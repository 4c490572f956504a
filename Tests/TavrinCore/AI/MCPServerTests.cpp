#include <gtest/gtest.h>

#include <atomic>

#include "TavrinCore/AI/MCP/MCPServer.h"

namespace tavrin {
namespace {

class MCPServerTest : public ::testing::Test {
protected:
    std::atomic<int> calls{0};
    JSONValue lastArguments;

    MCPServer server{"tavrin",
                     "2.1",
                     "Use the tools.",
                     {MCPTool{"echo", "Echoes.", JSONValue::Object{{"type", "object"}},
                              [this](const JSONValue& arguments) {
                                  ++calls;
                                  lastArguments = arguments;
                                  return MCPToolResult{{MCPContent::textItem("hi"), MCPContent::image("\x89PNG", "image/png")},
                                                       false};
                              }},
                      MCPTool{"fails", "Fails.", JSONValue::Object{}, [](const JSONValue&) -> MCPToolResult {
                                  throw std::runtime_error("broken handler");
                              }}},
                     {MCPPrompt{"tutorial", "Make a tutorial.", "The whole prompt."}}};

    JSONValue reply(const std::string& line) {
        const auto text = server.handle(line);
        EXPECT_TRUE(text) << line;
        return text ? JSONValue::parse(*text) : JSONValue();
    }
};

TEST_F(MCPServerTest, ChoosesTheProtocolVersion) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"id":1,"method":"initialize"})", "2025-06-18"},
        {R"({"id":1,"method":"initialize","params":{"protocolVersion":"2025-03-26"}})", "2025-03-26"},
        {R"({"id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})", "2024-11-05"},
        {R"({"id":1,"method":"initialize","params":{"protocolVersion":"2031-01-01"}})", "2025-06-18"},
        {R"({"id":1,"method":"initialize","params":{"protocolVersion":5}})", "2025-06-18"},
        {R"({"id":1,"method":"initialize","params":[]})", "2025-06-18"},
    };
    for (const auto& [line, version] : cases) {
        const JSONValue result = *reply(line)["result"];
        EXPECT_EQ(*result["protocolVersion"], JSONValue(version)) << line;
        EXPECT_EQ(*result["capabilities"], JSONValue(JSONValue::Object{
                                               {"tools", JSONValue::Object{{"listChanged", true}}},
                                               {"prompts", JSONValue::Object{}}}));
        EXPECT_EQ(*result["serverInfo"], JSONValue(JSONValue::Object{{"name", "tavrin"}, {"version", "2.1"}}));
        EXPECT_EQ(*result["instructions"], JSONValue("Use the tools."));
    }
}

TEST_F(MCPServerTest, AnswersProtocolErrors) {
    struct Case {
        std::string line;
        JSONValue id;
        int code;
        std::string message;
    };
    const std::vector<Case> cases{
        {"not json", nullptr, -32700, "Parse error"},
        {"", nullptr, -32700, "Parse error"},
        {R"([{"id":1,"method":"ping"},{"id":2,"method":"ping"}])", nullptr, -32700, "Parse error"},
        {"42", nullptr, -32700, "Parse error"},
        {R"({"id":9})", 9, -32600, "Invalid request"},
        {R"({"jsonrpc":"2.0"})", nullptr, -32600, "Invalid request"},
        {R"({"id":"r","result":{}})", "r", -32600, "Invalid request"},
        {R"({"id":3,"method":"notifications/initialized"})", 3, -32601, "Method not found: notifications/initialized"},
        {R"({"id":4,"method":"prompts/get","params":{"name":"missing"}})", 4, -32602, "Unknown prompt: missing"},
        {R"({"id":5,"method":"prompts/get"})", 5, -32602, "Unknown prompt: "},
    };
    for (const auto& c : cases) {
        const auto text = server.handle(c.line);
        ASSERT_TRUE(text) << c.line;
        const JSONValue answer = JSONValue::parse(*text);
        EXPECT_EQ(*answer["jsonrpc"], JSONValue("2.0"));
        EXPECT_EQ(*answer["id"], c.id) << c.line;
        EXPECT_EQ(*answer["error"], JSONValue(JSONValue::Object{{"code", c.code}, {"message", c.message}})) << c.line;
    }
}

TEST_F(MCPServerTest, NotificationsGetNoReplyAndRunNothing) {
    EXPECT_EQ(server.handle(R"({"jsonrpc":"2.0","method":"notifications/initialized"})"), std::nullopt);
    EXPECT_EQ(server.handle(R"({"method":"tools/call","params":{"name":"echo"}})"), std::nullopt);
    EXPECT_EQ(calls, 0);
}

TEST_F(MCPServerTest, EchoesIdsAsRead) {
    EXPECT_EQ(*server.handle(R"({"id":null,"method":"ping"})"), R"({"id":null,"jsonrpc":"2.0","result":{}})");
    EXPECT_EQ(*server.handle(R"({"id":1,"method":"ping"})"), R"({"id":1,"jsonrpc":"2.0","result":{}})");
    EXPECT_EQ(*reply(R"({"id":7.50,"method":"ping"})")["id"], JSONValue(7.5));
    EXPECT_EQ(*reply(R"({"id":"abc","method":"ping"})")["id"], JSONValue("abc"));
    EXPECT_EQ(*reply(R"({"id":[1,{"a":2}],"method":"ping"})")["id"], JSONValue(JSONValue::Array{1, JSONValue::Object{{"a", 2}}}));
    // Numbers no double holds come back exactly as sent.
    for (const std::string id : {"9007199254740993", "-9007199254740995", "18446744073709551617",
                                 "123456789012345678901234567890", "0.10000000000000000001"}) {
        EXPECT_EQ(*server.handle(R"({"id":)" + id + R"(,"method":"ping"})"),
                  R"({"id":)" + id + R"(,"jsonrpc":"2.0","result":{}})");
    }
}

TEST_F(MCPServerTest, CallsToolsWithTheirArguments) {
    const JSONValue result = *reply(R"({"id":1,"method":"tools/call","params":{"name":"echo"}})")["result"];
    EXPECT_EQ(lastArguments, JSONValue(JSONValue::Object{}));
    EXPECT_EQ(result, JSONValue(JSONValue::Object{
                          {"content", JSONValue::Array{JSONValue::Object{{"type", "text"}, {"text", "hi"}},
                                                       JSONValue::Object{{"type", "image"},
                                                                         {"data", "iVBORw=="},
                                                                         {"mimeType", "image/png"}}}},
                          {"isError", false}}));
    reply(R"({"id":2,"method":"tools/call","params":{"name":"echo","arguments":[1,"a"]}})");
    EXPECT_EQ(lastArguments, JSONValue(JSONValue::Array{1, "a"}));

    const auto unknown = [&](const std::string& params) {
        return *reply(R"({"id":3,"method":"tools/call","params":)" + params + "}")["result"];
    };
    EXPECT_EQ(unknown(R"({"name":"nope"})"),
              JSONValue(JSONValue::Object{{"content", JSONValue::Array{JSONValue::Object{{"type", "text"},
                                                                                         {"text", "unknown tool: nope"}}}},
                                          {"isError", true}}));
    EXPECT_EQ(*(*unknown(R"({"name":5})")["content"]->array())[0]["text"], JSONValue("unknown tool: "));
    EXPECT_EQ(*unknown(R"({"name":"fails"})")["isError"], JSONValue(true));
}

TEST_F(MCPServerTest, ListsToolsAndPromptsInOnePage) {
    const JSONValue tools = *reply(R"({"id":1,"method":"tools/list","params":{"cursor":"page2"}})")["result"];
    ASSERT_EQ(tools.object()->size(), 1u);
    ASSERT_EQ(tools["tools"]->array()->size(), 2u);
    EXPECT_EQ((*tools["tools"]->array())[0], JSONValue(JSONValue::Object{
                                                 {"name", "echo"},
                                                 {"description", "Echoes."},
                                                 {"inputSchema", JSONValue::Object{{"type", "object"}}}}));
    EXPECT_EQ(*reply(R"({"id":1,"method":"prompts/list"})")["result"],
              JSONValue(JSONValue::Object{{"prompts", JSONValue::Array{JSONValue::Object{
                                                          {"name", "tutorial"}, {"description", "Make a tutorial."}}}}}));
    EXPECT_EQ(*reply(R"({"id":1,"method":"prompts/get","params":{"name":"tutorial","arguments":{"x":1}}})")["result"],
              JSONValue(JSONValue::Object{
                  {"description", "Make a tutorial."},
                  {"messages", JSONValue::Array{JSONValue::Object{
                                   {"role", "user"},
                                   {"content", JSONValue::Object{{"type", "text"}, {"text", "The whole prompt."}}}}}}}));
}

}  // namespace
}  // namespace tavrin
