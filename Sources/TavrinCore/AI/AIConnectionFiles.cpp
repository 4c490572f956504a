#include "TavrinCore/AI/AIConnectionFiles.h"

#include <charconv>
#include <vector>

#include "TavrinCore/AI/TextRules.h"
#include "TavrinCore/Foundation/JSONErrors.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Platform/BundledResources.h"

namespace tavrin {

namespace {

JSONTree parseTemplate(std::string_view bytes) {
    JSONTree tree = JSONTree::parse(bytes);
    if (tree.isArray()) {
        throw AIConnectionFiles::CorruptFile();
    }
    if (!tree.isObject()) {
        throw JSONParseError("The data couldn’t be read because it isn’t in the correct format.", 0);
    }
    return tree;
}

// The member as an object to change: the member when it is one, else a fresh empty object.
JSONTree objectMember(const JSONTree& parent, std::string_view key) {
    const JSONTree* member = parent.find(key);
    return member != nullptr && member->isObject() ? *member : JSONTree::object();
}

std::optional<JSONTree> parsed(std::string_view bytes) {
    try {
        return JSONTree::parse(bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The top level of a client's list: an array of objects only.
std::optional<JSONTree::Array> objectList(std::string_view bytes) {
    const auto tree = parsed(bytes);
    if (!tree || !tree->isArray()) {
        return std::nullopt;
    }
    for (const auto& element : *tree->arrayIf()) {
        if (!element.isObject()) {
            return std::nullopt;
        }
    }
    return *tree->arrayIf();
}

bool stringEquals(const JSONTree* value, std::string_view text) {
    return value != nullptr && value->isString() && TextRules::canonicallyEqual(*value->stringIf(), text);
}

std::optional<std::string> stringAt(const JSONTree& root, std::initializer_list<std::string_view> keys) {
    const JSONTree* current = &root;
    for (const auto key : keys) {
        if (!current->isObject()) {
            return std::nullopt;
        }
        current = current->find(key);
        if (current == nullptr) {
            return std::nullopt;
        }
    }
    return current->string();
}

const JSONTree* firstWith(const JSONTree::Array& list, std::string_view key, std::string_view value) {
    for (const auto& element : list) {
        if (stringEquals(element.find(key), value)) {
            return &element;
        }
    }
    return nullptr;
}

std::string standardized(const std::string& path) {
    std::filesystem::path absolute(path);
    if (absolute.is_relative()) {
        std::error_code error;
        absolute = std::filesystem::current_path(error) / absolute;
    }
    std::string text = absolute.lexically_normal().string();
    if (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

}  // namespace

AIConnectionStatus AIConnectionStatus::make(bool installed, const std::optional<std::string>& binary,
                                            const std::string& thisBinary) {
    if (!installed) {
        return notConnected();
    }
    if (!binary || AIConnectionFiles::samePath(*binary, thisBinary)) {
        return connected();
    }
    return elsewhere(*binary);
}

namespace AIConnectionFiles {

std::optional<std::filesystem::path> resources() { return BundledResources::directory("AI"); }

std::string filledMCPConfig(std::string_view templateBytes, const std::string& binary) {
    JSONTree root = parseTemplate(templateBytes);
    JSONTree servers = objectMember(root, "mcpServers");
    JSONTree entry = objectMember(servers, "tavrin");
    entry["command"] = JSONTree(binary);
    if (entry.find("args") == nullptr) {
        entry["args"] = JSONTree(JSONTree::Array{JSONTree("mcp")});
    }
    servers["tavrin"] = std::move(entry);
    root["mcpServers"] = std::move(servers);
    return JSONTree::data(root, true);
}

std::string filledPluginManifest(std::string_view templateBytes, const std::string& version) {
    JSONTree root = parseTemplate(templateBytes);
    root["version"] = JSONTree(semver(version));
    return JSONTree::data(root, true);
}

std::string filledDesktopManifest(std::string_view templateBytes, const std::string& binary, const std::string& version) {
    JSONTree root = parseTemplate(templateBytes);
    root["version"] = JSONTree(semver(version));
    JSONTree server = objectMember(root, "server");
    server["entry_point"] = JSONTree(binary);
    JSONTree config = objectMember(server, "mcp_config");
    config["command"] = JSONTree(binary);
    server["mcp_config"] = std::move(config);
    root["server"] = std::move(server);
    return JSONTree::data(root, true);
}

std::string semver(std::string_view version) {
    std::vector<long long> numbers;
    std::size_t start = 0;
    for (;;) {
        const auto dot = version.find('.', start);
        std::string_view piece = version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!piece.empty()) {
            if (piece.front() == '+') {
                piece.remove_prefix(1);
            }
            const std::string_view digits = !piece.empty() && piece.front() == '-' ? piece.substr(1) : piece;
            long long value = 0;
            const auto result = std::from_chars(piece.data(), piece.data() + piece.size(), value);
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos ||
                result.ec != std::errc()) {
                return "0.0.0";
            }
            numbers.push_back(value);
        }
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    if (numbers.empty()) {
        return "0.0.0";
    }
    numbers.resize(3, 0);
    return std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." + std::to_string(numbers[2]);
}

bool pluginInstalled(std::string_view listJSON) {
    const auto list = objectList(listJSON);
    return list && firstWith(*list, "id", pluginID) != nullptr;
}

std::optional<std::string> pluginBinary(std::string_view listJSON) {
    const auto list = objectList(listJSON);
    if (!list) {
        return std::nullopt;
    }
    const JSONTree* plugin = firstWith(*list, "id", pluginID);
    return plugin != nullptr ? stringAt(*plugin, {"mcpServers", "tavrin", "command"}) : std::nullopt;
}

std::optional<std::string> marketplacePath(std::string_view listJSON) {
    const auto list = objectList(listJSON);
    if (!list) {
        return std::nullopt;
    }
    const JSONTree* marketplace = firstWith(*list, "name", "tavrin");
    if (marketplace == nullptr) {
        return std::nullopt;
    }
    const JSONTree* path = marketplace->find("path");
    if (path == nullptr) {
        path = marketplace->find("installLocation");
    }
    return path != nullptr ? path->string() : std::nullopt;
}

bool desktopExtensionInstalled(std::string_view installationsJSON) {
    const auto tree = parsed(installationsJSON);
    const JSONTree* extensions = tree && tree->isObject() ? tree->find("extensions") : nullptr;
    if (extensions == nullptr || !extensions->isObject()) {
        return false;
    }
    for (const auto& [key, value] : *extensions->objectIf()) {
        if (TextRules::canonicallyEqual(key, desktopExtensionID)) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> desktopExtensionBinary(std::string_view manifestJSON) {
    const auto tree = parsed(manifestJSON);
    return tree ? stringAt(*tree, {"server", "mcp_config", "command"}) : std::nullopt;
}

bool samePath(const std::string& a, const std::string& b) {
    return TextRules::canonicallyEqual(standardized(a), standardized(b));
}

std::string appLabel(const std::string& binary) {
    std::vector<std::string> components;
    for (const auto& component : std::filesystem::path(standardized(binary))) {
        components.push_back(component.string());
    }
    for (std::size_t i = components.size(); i-- > 0;) {
        const std::string& component = components[i];
        if (component.size() >= 4 && component.ends_with(".app")) {
            const std::string name = component.substr(0, component.size() - 4);
            std::string folder;
            for (std::size_t k = std::max<std::size_t>(1, i >= 2 ? i - 2 : 0); k < i; ++k) {
                if (!folder.empty()) {
                    folder += "/";
                }
                folder += components[k];
            }
            return folder.empty() ? name : name + " in " + folder;
        }
    }
    return binary;
}

}  // namespace AIConnectionFiles

}  // namespace tavrin
