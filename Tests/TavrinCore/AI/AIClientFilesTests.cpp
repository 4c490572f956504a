#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/AI/AIConnectionFiles.h"
#include "TavrinCore/AI/AgentConfigs.h"
#include "TavrinCore/Foundation/JSONErrors.h"
#include "TavrinCore/Foundation/JSONTree.h"

namespace tavrin {
namespace {

namespace Files = AIConnectionFiles;
const std::string binary = "/opt/Tavrin/bin/tavrin";
const std::string other = "/home/ann/Apps/Tavrin.app/Contents/MacOS/Tavrin";

JSONTree json(const std::string& text) { return JSONTree::parse(text); }

TEST(AIConnectionFiles, FillsTheTemplates) {
    const std::string empty = Files::filledMCPConfig("{}", "/A/B");
    EXPECT_EQ(empty, "{\n  \"mcpServers\" : {\n    \"tavrin\" : {\n      \"args\" : [\n        \"mcp\"\n      ],\n"
                     "      \"command\" : \"/A/B\"\n    }\n  }\n}");
    EXPECT_EQ(json(Files::filledMCPConfig(
                  R"({"x":1,"mcpServers":{"other":{"command":"o"},"tavrin":{"command":"TAVRIN_APP_BINARY","args":["mcp","--v"],"env":{"A":"1"}}}})",
                  binary)),
              json(R"({"x":1,"mcpServers":{"other":{"command":"o"},"tavrin":{"command":"/opt/Tavrin/bin/tavrin","args":["mcp","--v"],"env":{"A":"1"}}}})"));
    EXPECT_EQ(json(Files::filledMCPConfig(R"({"mcpServers":"x"})", binary)),
              json(R"({"mcpServers":{"tavrin":{"command":"/opt/Tavrin/bin/tavrin","args":["mcp"]}}})"));
    EXPECT_THROW(Files::filledMCPConfig("[1]", binary), Files::CorruptFile);
    EXPECT_THROW(Files::filledMCPConfig("42", binary), JSONParseError);
    EXPECT_THROW(Files::filledMCPConfig("{", binary), JSONParseError);

    EXPECT_EQ(json(Files::filledPluginManifest(R"({"name":"tavrin","version":"x"})", "2.1")),
              json(R"({"name":"tavrin","version":"2.1.0"})"));
    EXPECT_EQ(json(Files::filledDesktopManifest(R"({"server":{"mcp_config":{"args":["mcp"]}}})", binary, "dev")),
              json(R"({"version":"0.0.0","server":{"entry_point":"/opt/Tavrin/bin/tavrin","mcp_config":{"args":["mcp"],"command":"/opt/Tavrin/bin/tavrin"}}})"));
    EXPECT_EQ(json(Files::filledDesktopManifest("{}", binary, "1")),
              json(R"({"version":"1.0.0","server":{"entry_point":"/opt/Tavrin/bin/tavrin","mcp_config":{"command":"/opt/Tavrin/bin/tavrin"}}})"));
}

TEST(AIConnectionFiles, Semver) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"1.4", "1.4.0"},   {"2", "2.0.0"},         {"2.0.1.7", "2.0.1"}, {"01.02", "1.2.0"},
        {"1..2", "1.2.0"},  {"1.2.3-beta", "0.0.0"}, {"", "0.0.0"},       {"dev", "0.0.0"},
        {"+1.-2", "1.-2.0"}, {"99999999999999999999", "0.0.0"}, {"1. 2", "0.0.0"},
    };
    for (const auto& [version, expected] : cases) {
        EXPECT_EQ(Files::semver(version), expected) << version;
    }
}

TEST(AIConnectionFiles, ReadsTheClientsLists) {
    const std::string plugin = R"({"id":"tavrin@tavrin","mcpServers":{"tavrin":{"command":"/x/tavrin"}}})";
    EXPECT_TRUE(Files::pluginInstalled("[" + plugin + "]"));
    EXPECT_FALSE(Files::pluginInstalled("[" + plugin + ",5]"));
    EXPECT_FALSE(Files::pluginInstalled(plugin));
    EXPECT_FALSE(Files::pluginInstalled("not json"));
    EXPECT_FALSE(Files::pluginInstalled(R"([{"id":"Tavrin@tavrin"}])"));
    EXPECT_EQ(Files::pluginBinary("[" + plugin + "]"), "/x/tavrin");
    EXPECT_EQ(Files::pluginBinary(R"([{"id":"tavrin@tavrin"},)" + plugin + "]"), std::nullopt);
    EXPECT_EQ(Files::marketplacePath(R"([{"name":"tavrin","path":5,"installLocation":"/m"}])"), std::nullopt);
    EXPECT_EQ(Files::marketplacePath(R"([{"name":"other","path":"/o"},{"name":"tavrin","installLocation":"/m"}])"), "/m");
    EXPECT_TRUE(Files::desktopExtensionInstalled(R"({"extensions":{"local.mcpb.tavrin.tavrin":null}})"));
    EXPECT_FALSE(Files::desktopExtensionInstalled(R"({"extensions":[]})"));
    EXPECT_EQ(Files::desktopExtensionBinary(R"({"server":{"mcp_config":{"command":"/x"}}})"), "/x");
    EXPECT_EQ(Files::desktopExtensionBinary(R"({"server":{"mcp_config":{"command":1}}})"), std::nullopt);
}

TEST(AIConnectionFiles, PathsLabelsAndStatus) {
    EXPECT_TRUE(Files::samePath("/a/b/c", "/a/./b/c"));
    EXPECT_TRUE(Files::samePath("/a/b/c", "/a/x/../b/c/"));
    EXPECT_TRUE(Files::samePath("/a/caf\u00e9", "/a/cafe\u0301"));
    EXPECT_FALSE(Files::samePath("/a/b", "/a/B"));
    testing::TemporaryDirectory folder;
    const auto file = folder.write("tavrin", "");
    std::filesystem::create_symlink(file, folder / "link");
    EXPECT_FALSE(Files::samePath(file.string(), (folder / "link").string()));

    EXPECT_EQ(Files::appLabel("/Applications/Tavrin.app/Contents/MacOS/Tavrin"), "Tavrin in Applications");
    EXPECT_EQ(Files::appLabel("/Volumes/Work/Apps/Tavrin.app/Contents/MacOS/Tavrin"), "Tavrin in Work/Apps");
    EXPECT_EQ(Files::appLabel("/Tavrin.app/Contents/MacOS/Tavrin"), "Tavrin");
    EXPECT_EQ(Files::appLabel("/usr/local/bin/tool"), "/usr/local/bin/tool");

    EXPECT_EQ(AIConnectionStatus::make(false, binary, binary), AIConnectionStatus::notConnected());
    EXPECT_EQ(AIConnectionStatus::make(true, std::nullopt, binary), AIConnectionStatus::connected());
    EXPECT_EQ(AIConnectionStatus::make(true, "/opt/Tavrin/./bin/tavrin", binary), AIConnectionStatus::connected());
    EXPECT_EQ(AIConnectionStatus::make(true, "/opt/x/../other/tavrin", binary), AIConnectionStatus::elsewhere("/opt/x/../other/tavrin"));
}

const std::string table = "[mcp_servers.tavrin]\ncommand = \"/opt/Tavrin/bin/tavrin\"\nargs = [\"mcp\"]\n"
                          "startup_timeout_sec = 30\ntool_timeout_sec = 3600";

std::string refusal(const std::string& text) {
    try {
        CodexConfig::withTavrin(text, binary);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

TEST(CodexConfig, AddsAndReplacesOnlyItsTable) {
    EXPECT_EQ(CodexConfig::withTavrin("", binary), table + "\n");
    EXPECT_EQ(CodexConfig::withTavrin("\n  \n", binary), table + "\n");
    EXPECT_EQ(CodexConfig::withTavrin("model = \"o3\"", binary), "model = \"o3\"\n\n" + table);
    EXPECT_EQ(CodexConfig::withTavrin("model = \"o3\"\n", binary), "model = \"o3\"\n\n" + table + "\n");

    const std::string before = "# mine\nmodel = \"o3\"\r\n\n";
    const std::string after = "\n# about the next table\n[profiles.fast]\nmodel = \"o4\"  # fast\n";
    const std::string old = "[ mcp_servers.tavrin ] # old\ncommand = \"/old/tavrin\"\n[mcp_servers.tavrin.env]\nA = \"1\"\n";
    EXPECT_EQ(CodexConfig::withTavrin(before + old + after, binary), before + table + "\n" + after);
    EXPECT_EQ(CodexConfig::tavrinBinary(before + old + after), "/old/tavrin");
    EXPECT_EQ(CodexConfig::withoutTavrin(before + old + after), before + after.substr(1));

    const std::string odd = "C:\\Apps\\\"Tavrin\"\\tavrin";
    const std::string written = CodexConfig::withTavrin("", odd);
    EXPECT_NE(written.find(R"(command = "C:\\Apps\\\"Tavrin\"\\tavrin")"), std::string::npos);
    EXPECT_EQ(CodexConfig::tavrinBinary(written), odd);
    EXPECT_EQ(CodexConfig::tavrinBinary(CodexConfig::withTavrin("", "/odd\npath")), "/odd\npath");
}

TEST(CodexConfig, RefusesFormsItCannotEditAndFilesItCannotRead) {
    const std::string unsupported =
        "Tavrin is already set up in ~/.codex/config.toml in a form Tavrin can't change. Remove its tavrin entry there, "
        "then click Connect again.";
    const std::vector<std::pair<std::string, std::string>> cases{
        {"[mcp_servers]\ntavrin = { command = \"x\" }\n", unsupported},
        {"[mcp_servers]\n\"tavrin\".command = \"x\"\n", unsupported},
        {"mcp_servers.tavrin.command = \"x\"\n", unsupported},
        {"[mcp_servers . tavrin]\ncommand = \"x\"\n", unsupported},
        {"[mcp_servers.\"tavrin\"]\ncommand = \"x\"\n", unsupported},
        {"[profiles.a]\nmcp_servers = { other = { command = \"o\" } }\n", unsupported},
        {"title = \"see # mcp_servers.tavrin.command\"\n", unsupported},
        {"# mcp_servers.tavrin.command = \"x\"\n[x] # mcp_servers = 1\n", ""},
        {"[mcp_servers]\n# tavrin = {}\n[mcp_servers.other]\ncommand = \"o\"\n", ""},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(refusal(text), message) << text;
    }
    // Text that is not TOML at all, two server tables among them, is reported as such and never rewritten.
    for (const std::string text : {"model = \n", "[mcp_servers.tavrin]\ncommand = \"a\"\n[other]\n[mcp_servers.tavrin]\n"}) {
        EXPECT_TRUE(refusal(text).starts_with("Tavrin can't read ~/.codex/config.toml (")) << text;
    }
    EXPECT_THROW(CodexConfig::withoutTavrin("[mcp_servers.tavrin]\ncommand = \"x\"\nbroken =\n"), CodexConfig::Unreadable);
}

TEST(CodexConfig, RemovesItsTableAndTidiesTheSeam) {
    EXPECT_EQ(CodexConfig::withoutTavrin(table + "\n"), "");
    EXPECT_EQ(CodexConfig::withoutTavrin("a = 1\n\n" + table + "\n"), "a = 1\n");
    EXPECT_EQ(CodexConfig::withoutTavrin("[a]\nx = 1\n\n" + table + "\n\n[b]\ny = 2\n"), "[a]\nx = 1\n\n[b]\ny = 2\n");
    const std::string untouched = "a = 1\r\n\n\n[b]\n";
    EXPECT_EQ(CodexConfig::withoutTavrin(untouched), untouched);
    EXPECT_EQ(CodexConfig::tavrinBinary("[mcp_servers.tavrin]\n[mcp_servers.tavrin.env]\ncommand = \"x\"\n"), std::nullopt);
    EXPECT_EQ(CodexConfig::tavrinBinary("[mcp_servers.tavrin]\nargs = []\n# c\ncommand = \"/y\" # c\n"), "/y");
    EXPECT_EQ(CodexConfig::tavrinBinary("[mcp_servers.tavrin]\ncommand = '/y'\n"), std::nullopt);
}

TEST(CursorMCPConfig, EditsItsEntryAndKeepsTheRest) {
    const std::string only = "{\n  \"mcpServers\" : {\n    \"tavrin\" : {\n      \"args\" : [\n        \"mcp\"\n      ],\n"
                             "      \"command\" : \"/opt/Tavrin/bin/tavrin\"\n    }\n  }\n}\n";
    EXPECT_EQ(CursorMCPConfig::withTavrin(std::nullopt, binary), only);
    EXPECT_EQ(CursorMCPConfig::withTavrin("", binary), only);
    EXPECT_EQ(CursorMCPConfig::withTavrin(" \n\t", binary), only);
    const std::string mine = R"({"theme":"dark","mcpServers":{"other":{"url":"https://x.test/mcp","n":1.5},"tavrin":{"command":"/old","env":{}}}})";
    const std::string connected = CursorMCPConfig::withTavrin(mine, binary);
    EXPECT_EQ(json(connected),
              json(R"({"theme":"dark","mcpServers":{"other":{"url":"https://x.test/mcp","n":1.5},"tavrin":{"command":"/opt/Tavrin/bin/tavrin","args":["mcp"]}}})"));
    EXPECT_NE(connected.find("https://x.test/mcp"), std::string::npos) << "slashes are not escaped";
    EXPECT_EQ(CursorMCPConfig::tavrinBinary(connected), binary);
    EXPECT_EQ(json(CursorMCPConfig::withoutTavrin(connected)), json(R"({"theme":"dark","mcpServers":{"other":{"url":"https://x.test/mcp","n":1.5}}})"));
    EXPECT_EQ(json(CursorMCPConfig::withoutTavrin(R"({"a":1})")), json(R"({"a":1,"mcpServers":{}})"));
    EXPECT_THROW(CursorMCPConfig::withTavrin("[1]", binary), CursorMCPConfig::Unsupported);
    EXPECT_THROW(CursorMCPConfig::withTavrin("{\"mcpServers\":[]}", binary), CursorMCPConfig::Unsupported);
    EXPECT_THROW(CursorMCPConfig::withoutTavrin("{oops"), CursorMCPConfig::Unsupported);
    EXPECT_EQ(CursorMCPConfig::tavrinBinary("{oops"), std::nullopt);
}

TEST(AmpSkillMCP, AndTheGenericSnippet) {
    EXPECT_EQ(AmpSkillMCP::file(binary),
              "{\n  \"tavrin\" : {\n    \"args\" : [\n      \"mcp\"\n    ],\n    \"command\" : \"/opt/Tavrin/bin/tavrin\"\n  }\n}\n");
    EXPECT_EQ(AmpSkillMCP::tavrinBinary(AmpSkillMCP::file(binary)), binary);
    EXPECT_EQ(AmpSkillMCP::tavrinBinary(R"({"tavrin":{"command":5}})"), std::nullopt);
    EXPECT_EQ(json(Files::genericMCPSetup(binary)), json(R"({"mcpServers":{"tavrin":{"command":"/opt/Tavrin/bin/tavrin","args":["mcp"]}}})"));
    EXPECT_TRUE(Files::genericMCPSetup(binary).ends_with("}\n"));
    EXPECT_FALSE(SharedSkill::isStillNeeded(false, false, false));
    EXPECT_TRUE(SharedSkill::isStillNeeded(false, true, false));
}

TEST(AgentFile, MissingIsNotUnreadable) {
    testing::TemporaryDirectory folder;
    EXPECT_EQ(AgentFile::contents(folder / "none"), std::nullopt);
    EXPECT_EQ(AgentFile::contents(folder.write("f", "bytes")), "bytes");
    try {
        AgentFile::contents(folder.path());
        FAIL();
    } catch (const AgentFile::Unreadable& error) {
        EXPECT_EQ(std::string(error.what()), "Tavrin couldn't read " + folder.path().string() + ", so it left it as it was.");
    }
    EXPECT_THROW(AgentFile::text(folder.write("bad", "a\xff")), AgentFile::Unreadable);
}

// Connecting and disconnecting every client in a home folder of the test's own.
class AIClientSetup : public ::testing::Test {
protected:
    testing::TemporaryDirectory home;
    AgentPaths paths{home.path()};

    static mode_t mode(const std::filesystem::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        return info.st_mode & 0777;
    }
    AIConnectionStatus codexStatus() {
        const auto text = AgentFile::text(paths.codexConfig()).value_or("");
        const auto named = CodexConfig::tavrinBinary(text);
        return AIConnectionStatus::make(named.has_value(), named, binary);
    }
    AIConnectionStatus cursorStatus() {
        const auto bytes = AgentFile::contents(paths.cursorMCP());
        const auto named = bytes ? CursorMCPConfig::tavrinBinary(*bytes) : std::nullopt;
        return AIConnectionStatus::make(named.has_value(), named, binary);
    }
    AIConnectionStatus ampStatus() {
        const auto bytes = AgentFile::contents(paths.ampMCP());
        const auto named = bytes ? AmpSkillMCP::tavrinBinary(*bytes) : std::nullopt;
        return AIConnectionStatus::make(named.has_value(), named, binary);
    }
};

TEST_F(AIClientSetup, Codex) {
    EXPECT_EQ(codexStatus(), AIConnectionStatus::notConnected());
    const std::string mine = "# my settings\nmodel = \"o3\"   # keep this spacing\r\n\n[mcp_servers.tavrin]\ncommand = \"" +
                             other + "\"\n\n[history]\npersistence = \"none\"\n";
    const auto file = home.write(".codex/config.toml", mine);
    ::chmod(file.c_str(), 0640);
    EXPECT_EQ(codexStatus(), AIConnectionStatus::elsewhere(other));

    AgentFile::write(paths.codexConfig(), CodexConfig::withTavrin(*AgentFile::text(paths.codexConfig()), binary));
    EXPECT_EQ(codexStatus(), AIConnectionStatus::connected());
    EXPECT_EQ(testing::readFile(file),
              "# my settings\nmodel = \"o3\"   # keep this spacing\r\n\n" + table + "\n\n[history]\npersistence = \"none\"\n");
    EXPECT_EQ(mode(file), 0640u);

    AgentFile::write(paths.codexConfig(), CodexConfig::withoutTavrin(*AgentFile::text(paths.codexConfig())));
    EXPECT_EQ(codexStatus(), AIConnectionStatus::notConnected());
    EXPECT_EQ(testing::readFile(file), "# my settings\nmodel = \"o3\"   # keep this spacing\r\n\n[history]\npersistence = \"none\"\n");

    // A file that isn't TOML is reported and left alone.
    home.write(".codex/config.toml", "model = = 1\n");
    EXPECT_THROW(CodexConfig::withTavrin(*AgentFile::text(paths.codexConfig()), binary), CodexConfig::Unreadable);
    EXPECT_EQ(testing::readFile(file), "model = = 1\n");
}

TEST_F(AIClientSetup, CodexWithoutAFileYet) {
    AgentFile::write(paths.codexConfig(), CodexConfig::withTavrin(AgentFile::text(paths.codexConfig()).value_or(""), binary));
    EXPECT_EQ(testing::readFile(paths.codexConfig()), table + "\n");
    EXPECT_EQ(codexStatus(), AIConnectionStatus::connected());
}

TEST_F(AIClientSetup, CursorThroughALink) {
    const auto dotfile = home.write("dotfiles/cursor-mcp.json", R"({"mcpServers":{"docs":{"url":"https://x.test/mcp"}}})");
    ::chmod(dotfile.c_str(), 0600);
    std::filesystem::create_directories(paths.cursorMCP().parent_path());
    std::filesystem::create_symlink(dotfile, paths.cursorMCP());
    EXPECT_EQ(cursorStatus(), AIConnectionStatus::notConnected());

    AgentFile::write(paths.cursorMCP(), CursorMCPConfig::withTavrin(AgentFile::contents(paths.cursorMCP()), binary));
    EXPECT_TRUE(std::filesystem::is_symlink(paths.cursorMCP()));
    EXPECT_EQ(mode(dotfile), 0600u);
    EXPECT_EQ(cursorStatus(), AIConnectionStatus::connected());
    EXPECT_EQ(json(testing::readFile(dotfile)),
              json(R"({"mcpServers":{"docs":{"url":"https://x.test/mcp"},"tavrin":{"command":"/opt/Tavrin/bin/tavrin","args":["mcp"]}}})"));

    AgentFile::write(paths.cursorMCP(), CursorMCPConfig::withoutTavrin(AgentFile::contents(paths.cursorMCP())));
    EXPECT_EQ(cursorStatus(), AIConnectionStatus::notConnected());
    EXPECT_EQ(json(testing::readFile(dotfile)), json(R"({"mcpServers":{"docs":{"url":"https://x.test/mcp"}}})"));

    const std::string broken = "{ \"mcpServers\": ";
    home.write("dotfiles/cursor-mcp.json", broken);
    EXPECT_THROW(CursorMCPConfig::withTavrin(AgentFile::contents(paths.cursorMCP()), binary), CursorMCPConfig::Unsupported);
    EXPECT_EQ(testing::readFile(dotfile), broken);
}

TEST_F(AIClientSetup, Amp) {
    const auto skill = home.write(".agents/skills/tavrin-tutorial/SKILL.md", "# Tavrin tutorials\n");
    EXPECT_EQ(ampStatus(), AIConnectionStatus::notConnected());
    AgentFile::write(paths.ampMCP(), AmpSkillMCP::file(other));
    EXPECT_EQ(ampStatus(), AIConnectionStatus::elsewhere(other));
    AgentFile::write(paths.ampMCP(), AmpSkillMCP::file(binary));
    EXPECT_EQ(ampStatus(), AIConnectionStatus::connected());
    std::filesystem::remove(paths.ampMCP());
    EXPECT_EQ(ampStatus(), AIConnectionStatus::notConnected());
    EXPECT_EQ(testing::readFile(skill), "# Tavrin tutorials\n");
}

TEST_F(AIClientSetup, ClaudeCodeAndClaudeDesktop) {
    // The plugin's files, filled from their templates, in the application's AI support folder.
    const auto plugin = home.path() / ".local/share/Tavrin/AI/claude-code/tavrin";
    std::filesystem::create_directories(plugin / ".claude-plugin");
    AgentFile::write(plugin / ".mcp.json", Files::filledMCPConfig(R"({"mcpServers":{"tavrin":{"command":"TAVRIN_APP_BINARY"}}})", binary));
    AgentFile::write(plugin / ".claude-plugin/plugin.json", Files::filledPluginManifest(R"({"name":"tavrin"})", "0.1"));
    EXPECT_EQ(json(testing::readFile(plugin / ".claude-plugin/plugin.json")), json(R"({"name":"tavrin","version":"0.1.0"})"));

    // What the Claude Code tool lists once it installed that plugin, and before.
    const auto mcp = json(testing::readFile(plugin / ".mcp.json"));
    const std::string listed = "[" + JSONTree::data(JSONTree(JSONTree::Object{{"id", "tavrin@tavrin"}, {"mcpServers", *mcp.find("mcpServers")}}), false) + "]";
    const auto claudeCode = [](const std::string& list) {
        return AIConnectionStatus::make(Files::pluginInstalled(list), Files::pluginBinary(list), binary);
    };
    EXPECT_EQ(claudeCode(listed), AIConnectionStatus::connected());
    EXPECT_EQ(claudeCode("[]"), AIConnectionStatus::notConnected());

    // Claude Desktop: the installations file names the extension, whose manifest names the executable.
    const auto config = home.path() / ".config/Claude";
    const auto claudeDesktop = [&] {
        const auto installations = AgentFile::contents(config / "extensions-installations.json").value_or("");
        const auto manifest = AgentFile::contents(config / "Claude Extensions/local.mcpb.tavrin.tavrin/manifest.json");
        return AIConnectionStatus::make(Files::desktopExtensionInstalled(installations),
                                        manifest ? Files::desktopExtensionBinary(*manifest) : std::nullopt, binary);
    };
    EXPECT_EQ(claudeDesktop(), AIConnectionStatus::notConnected());
    home.write(".config/Claude/extensions-installations.json", R"({"extensions":{"local.mcpb.tavrin.tavrin":{"version":"0.1.0"}}})");
    home.write(".config/Claude/Claude Extensions/local.mcpb.tavrin.tavrin/manifest.json",
               Files::filledDesktopManifest(R"({"name":"tavrin","server":{"type":"binary"}})", other, "0.1"));
    EXPECT_EQ(claudeDesktop(), AIConnectionStatus::elsewhere(other));
    home.write(".config/Claude/Claude Extensions/local.mcpb.tavrin.tavrin/manifest.json",
               Files::filledDesktopManifest(R"({"name":"tavrin"})", binary, "0.1"));
    EXPECT_EQ(claudeDesktop(), AIConnectionStatus::connected());
    std::filesystem::remove(config / "extensions-installations.json");
    EXPECT_EQ(claudeDesktop(), AIConnectionStatus::notConnected());
}

}  // namespace
}  // namespace tavrin
