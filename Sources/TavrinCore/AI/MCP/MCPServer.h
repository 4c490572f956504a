#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/AI/MCP/JSONValue.h"

namespace tavrin {

// One item of a tool's result: a text, or an encoded image sent in Base64 with its MIME type.
struct MCPContent {
    enum class Kind { text, image };
    Kind kind = Kind::text;
    std::string text;      // text items
    std::string data;      // image items: the encoded image's bytes
    std::string mimeType;  // image items

    static MCPContent textItem(std::string text) { return {Kind::text, std::move(text), {}, {}}; }
    static MCPContent image(std::string bytes, std::string mimeType) {
        return {Kind::image, {}, std::move(bytes), std::move(mimeType)};
    }
    bool operator==(const MCPContent&) const = default;
};

struct MCPToolResult {
    std::vector<MCPContent> content;
    bool isError = false;

    static MCPToolResult text(std::string text) { return {{MCPContent::textItem(std::move(text))}, false}; }
    static MCPToolResult error(std::string text) { return {{MCPContent::textItem(std::move(text))}, true}; }
    bool operator==(const MCPToolResult&) const = default;
};

// One tool offered to the client. The handler never throws: a failure is a result with isError. It runs on the
// request's own thread, possibly several times at once, and finds its cancellation and progress reporter through
// MCPProgress.
struct MCPTool {
    std::string name;
    std::string description;
    JSONValue inputSchema;
    std::function<MCPToolResult(const JSONValue& arguments)> call;
};

struct MCPPrompt {
    std::string name;
    std::string description;
    std::string text;
};

// The protocol core of the MCP mode: one JSON-RPC line in, the reply line out (or none when no reply is due). It
// holds no state besides what it was made with, so any number of lines may be handled at once on different
// threads; a tool call's handler runs on the calling thread.
class MCPServer {
public:
    static constexpr std::string_view protocolVersion = "2025-06-18";
    static const std::vector<std::string_view>& supportedVersions();

    MCPServer(std::string name, std::string version, std::string instructions, std::vector<MCPTool> tools,
              std::vector<MCPPrompt> prompts);

    std::optional<std::string> handle(std::string_view line) const;

    const std::vector<MCPTool>& tools() const { return tools_; }
    const std::vector<MCPPrompt>& prompts() const { return prompts_; }

    // The "tools/call" result of a tool result.
    static JSONValue resultJSON(const MCPToolResult& result);

private:
    JSONValue initializeResult(const JSONValue& params) const;
    JSONValue toolList() const;
    JSONValue callTool(const JSONValue& params) const;
    JSONValue promptList() const;

    std::string name_;
    std::string version_;
    std::string instructions_;
    std::vector<MCPTool> tools_;
    std::vector<MCPPrompt> prompts_;
};

}  // namespace tavrin
