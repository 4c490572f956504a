#include "TavrinCore/AI/MCP/MCPServer.h"

#include <QByteArray>

namespace tavrin {

namespace {

// A JSON-RPC error to answer with instead of a result.
struct RPCError {
    int code;
    std::string message;
};

JSONValue envelope(const JSONValue& id) {
    return JSONValue(JSONValue::Object{{"jsonrpc", "2.0"}, {"id", id}});
}

std::optional<std::string> success(const JSONValue& id, JSONValue result) {
    JSONValue reply = envelope(id);
    (*reply.object())["result"] = std::move(result);
    return reply.compactText();
}

std::optional<std::string> failure(const JSONValue& id, int code, std::string message) {
    JSONValue reply = envelope(id);
    (*reply.object())["error"] = JSONValue::Object{{"code", code}, {"message", std::move(message)}};
    return reply.compactText();
}

std::string stringMember(const JSONValue& params, std::string_view key) {
    if (const auto* member = params[key]; member != nullptr && member->string() != nullptr) {
        return *member->string();
    }
    return {};
}

std::string base64(const std::string& bytes) {
    const QByteArray encoded = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64();
    return std::string(encoded.constData(), static_cast<std::size_t>(encoded.size()));
}

}  // namespace

const std::vector<std::string_view>& MCPServer::supportedVersions() {
    static const std::vector<std::string_view> versions{"2025-06-18", "2025-03-26", "2024-11-05"};
    return versions;
}

MCPServer::MCPServer(std::string name, std::string version, std::string instructions, std::vector<MCPTool> tools,
                     std::vector<MCPPrompt> prompts)
    : name_(std::move(name)),
      version_(std::move(version)),
      instructions_(std::move(instructions)),
      tools_(std::move(tools)),
      prompts_(std::move(prompts)) {}

std::optional<std::string> MCPServer::handle(std::string_view line) const {
    JSONValue message;
    try {
        message = JSONValue::parse(line);
    } catch (const std::exception&) {
        return failure(JSONValue(), -32700, "Parse error");
    }
    if (message.object() == nullptr) {
        return failure(JSONValue(), -32700, "Parse error");
    }
    const JSONValue* method = message["method"];
    const JSONValue* id = message["id"];
    if (method == nullptr || method->string() == nullptr) {
        return failure(id != nullptr ? *id : JSONValue(), -32600, "Invalid request");
    }
    if (id == nullptr) {
        return std::nullopt;  // a notification
    }
    const JSONValue* paramsMember = message["params"];
    const JSONValue params = paramsMember != nullptr ? *paramsMember : JSONValue(JSONValue::Object{});
    const std::string& name = *method->string();

    if (name == "initialize") {
        return success(*id, initializeResult(params));
    }
    if (name == "ping") {
        return success(*id, JSONValue::Object{});
    }
    if (name == "tools/list") {
        return success(*id, toolList());
    }
    if (name == "tools/call") {
        return success(*id, callTool(params));
    }
    if (name == "prompts/list") {
        return success(*id, promptList());
    }
    if (name == "prompts/get") {
        const std::string promptName = stringMember(params, "name");
        for (const auto& prompt : prompts_) {
            if (prompt.name == promptName) {
                JSONValue content = JSONValue::Object{{"type", "text"}, {"text", prompt.text}};
                JSONValue userMessage = JSONValue::Object{{"role", "user"}, {"content", std::move(content)}};
                return success(*id, JSONValue::Object{{"description", prompt.description},
                                                      {"messages", JSONValue::Array{std::move(userMessage)}}});
            }
        }
        return failure(*id, -32602, "Unknown prompt: " + promptName);
    }
    return failure(*id, -32601, "Method not found: " + name);
}

JSONValue MCPServer::initializeResult(const JSONValue& params) const {
    std::string chosen(protocolVersion);
    if (const auto* requested = params["protocolVersion"]; requested != nullptr && requested->string() != nullptr) {
        for (const auto version : supportedVersions()) {
            if (*requested->string() == version) {
                chosen = version;
            }
        }
    }
    JSONValue capabilities = JSONValue::Object{{"tools", JSONValue::Object{{"listChanged", true}}},
                                               {"prompts", JSONValue::Object{}}};
    return JSONValue::Object{{"protocolVersion", chosen},
                             {"capabilities", std::move(capabilities)},
                             {"serverInfo", JSONValue::Object{{"name", name_}, {"version", version_}}},
                             {"instructions", instructions_}};
}

JSONValue MCPServer::toolList() const {
    JSONValue::Array tools;
    tools.reserve(tools_.size());
    for (const auto& tool : tools_) {
        tools.push_back(JSONValue::Object{
            {"name", tool.name}, {"description", tool.description}, {"inputSchema", tool.inputSchema}});
    }
    return JSONValue::Object{{"tools", std::move(tools)}};
}

JSONValue MCPServer::callTool(const JSONValue& params) const {
    const std::string toolName = stringMember(params, "name");
    for (const auto& tool : tools_) {
        if (tool.name == toolName) {
            const JSONValue* arguments = params["arguments"];
            try {
                return resultJSON(tool.call(arguments != nullptr ? *arguments : JSONValue(JSONValue::Object{})));
            } catch (const std::exception& error) {
                // Handlers report failures as results; one that throws all the same must not take the server down.
                return resultJSON(MCPToolResult::error(error.what()));
            }
        }
    }
    return resultJSON(MCPToolResult::error("unknown tool: " + toolName));
}

JSONValue MCPServer::promptList() const {
    JSONValue::Array prompts;
    for (const auto& prompt : prompts_) {
        prompts.push_back(JSONValue::Object{{"name", prompt.name}, {"description", prompt.description}});
    }
    return JSONValue::Object{{"prompts", std::move(prompts)}};
}

JSONValue MCPServer::resultJSON(const MCPToolResult& result) {
    JSONValue::Array content;
    content.reserve(result.content.size());
    for (const auto& item : result.content) {
        if (item.kind == MCPContent::Kind::text) {
            content.push_back(JSONValue::Object{{"type", "text"}, {"text", item.text}});
        } else {
            content.push_back(
                JSONValue::Object{{"type", "image"}, {"data", base64(item.data)}, {"mimeType", item.mimeType}});
        }
    }
    return JSONValue::Object{{"content", std::move(content)}, {"isError", result.isError}};
}

}  // namespace tavrin
