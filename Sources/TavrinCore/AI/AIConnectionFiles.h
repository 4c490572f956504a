#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

// Whether an AI client has Tavrin's MCP server, and whether it starts this executable.
struct AIConnectionStatus {
    enum class Kind { notConnected, connected, elsewhere };

    Kind kind = Kind::notConnected;
    std::string otherBinary;  // elsewhere: the executable the client's configuration names, as written there

    static AIConnectionStatus notConnected() { return {}; }
    static AIConnectionStatus connected() { return {Kind::connected, {}}; }
    static AIConnectionStatus elsewhere(std::string binary) { return {Kind::elsewhere, std::move(binary)}; }
    // Not installed: notConnected; installed with no executable known or this one: connected; else elsewhere.
    static AIConnectionStatus make(bool installed, const std::optional<std::string>& binary,
                                   const std::string& thisBinary);

    bool operator==(const AIConnectionStatus&) const = default;
};

// The file contents that connect Tavrin's MCP server to Claude Code (a plugin) and Claude Desktop (an extension),
// and the readers that tell whether a client has it. Pure operations on bytes and text.
namespace AIConnectionFiles {

inline constexpr std::string_view binaryPlaceholder = "TAVRIN_APP_BINARY";
inline constexpr std::string_view pluginID = "tavrin@tavrin";
inline constexpr std::string_view desktopExtensionID = "local.mcpb.tavrin.tavrin";

// A template whose top level is not a JSON object.
class CorruptFile : public TavrinError {
public:
    CorruptFile() : TavrinError("The file couldn’t be opened because it isn’t in the correct format.") {}
};

// The folder of Tavrin's AI files (templates and the skill), looked up anew on every use.
std::optional<std::filesystem::path> resources();

// Templates filled for this executable and version; the output is pretty JSON with sorted keys and plain slashes
// and no final line feed. Throw JSONParseError, CorruptFile or the writer's error.
std::string filledMCPConfig(std::string_view templateBytes, const std::string& binary);
std::string filledPluginManifest(std::string_view templateBytes, const std::string& version);
std::string filledDesktopManifest(std::string_view templateBytes, const std::string& binary, const std::string& version);
// Three decimal numbers: "1.4" gives "1.4.0", "dev" gives "0.0.0".
std::string semver(std::string_view version);

// Readers of the clients' outputs and files; unusable input gives false or absent.
bool pluginInstalled(std::string_view listJSON);
std::optional<std::string> pluginBinary(std::string_view listJSON);
std::optional<std::string> marketplacePath(std::string_view listJSON);
bool desktopExtensionInstalled(std::string_view installationsJSON);
std::optional<std::string> desktopExtensionBinary(std::string_view manifestJSON);

// Two paths compared after "." and ".." are resolved on the text alone (links are not followed).
bool samePath(const std::string& a, const std::string& b);
// A short name for another copy's executable ("Tavrin in Applications"); the path itself when it lies in no ".app".
std::string appLabel(const std::string& binary);

// The JSON a person pastes into any other MCP client.
std::string genericMCPSetup(const std::string& binary);

}  // namespace AIConnectionFiles

}  // namespace tavrin
