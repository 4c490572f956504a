#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/JSONTree.h"

namespace tavrin {

// The project.json file of a package: a JSON object whose "json" member is the project payload. "meta" (the
// annotations of the payload's dates) and any other member stand beside it and are written back as read.
struct ProjectEnvelope {
    static constexpr std::string_view fileName = "project.json";
    static constexpr std::string_view backupFileName = "project.json.bak";

    // An object.
    JSONTree payload = JSONTree::object();
    // The envelope's members other than "json".
    JSONTree::Object others;

    // Throws JSONParseError for text that is not JSON, and StudioError invalidFormat "Expected a JSON object"
    // or "project.json has no `json` payload".
    static ProjectEnvelope parse(std::string_view bytes);
    // Reads the package's project.json; also throws FileSystemError.
    static ProjectEnvelope read(const std::filesystem::path& package);

    // {"values": {"createdAt": ["Date"], "updatedAt": ["Date"], "lastSave": ["Date"]}, "v": 1}
    static const JSONTree& defaultMeta();
    // A meta naming the payload members that hold dates: {"values": {key: ["Date"], ...}, "v": 1}.
    static JSONTree dateMeta(std::initializer_list<std::string_view> keys);
    const JSONTree* meta() const;

    // The envelope as a tree; with withDefaultMeta, an envelope without "meta" gets the default one.
    JSONTree tree(bool withDefaultMeta) const;

    // The text of a project file: numbers in their shortest form, checked to be writable (StudioError
    // otherwise), pretty-printed with sorted keys and "/" unescaped.
    static std::string fileData(const JSONTree& tree);

    // Reads the package's project.json, lets `change` edit the payload and writes the file back atomically;
    // nothing else of the file changes.
    static void rewrite(const std::filesystem::path& package, const std::function<void(JSONTree& payload)>& change);
};

}  // namespace tavrin
