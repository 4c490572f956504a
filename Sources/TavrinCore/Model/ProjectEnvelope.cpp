#include "TavrinCore/Model/ProjectEnvelope.h"

#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileSystem.h"

namespace tavrin {

ProjectEnvelope ProjectEnvelope::parse(std::string_view bytes) {
    JSONTree top = JSONTree::parse(bytes);
    auto* object = top.objectIf();
    if (object == nullptr) {
        throw StudioError::invalidFormat("Expected a JSON object");
    }
    const auto found = object->find("json");
    if (found == object->end() || !found->second.isObject()) {
        throw StudioError::invalidFormat("project.json has no `json` payload");
    }
    ProjectEnvelope envelope;
    envelope.payload = std::move(found->second);
    object->erase(found);
    envelope.others = std::move(*object);
    return envelope;
}

ProjectEnvelope ProjectEnvelope::read(const std::filesystem::path& package) {
    return parse(FileSystem::read(package / fileName));
}

const JSONTree& ProjectEnvelope::defaultMeta() {
    static const JSONTree meta = dateMeta({"createdAt", "updatedAt", "lastSave"});
    return meta;
}

JSONTree ProjectEnvelope::dateMeta(std::initializer_list<std::string_view> keys) {
    JSONTree values = JSONTree::object();
    for (const auto key : keys) {
        values[key].push_back("Date");
    }
    JSONTree meta = JSONTree::object();
    meta["values"] = std::move(values);
    meta["v"] = 1;
    return meta;
}

const JSONTree* ProjectEnvelope::meta() const {
    const auto found = others.find("meta");
    return found == others.end() ? nullptr : &found->second;
}

JSONTree ProjectEnvelope::tree(bool withDefaultMeta) const {
    JSONTree result(others);
    result["json"] = payload;
    if (withDefaultMeta && meta() == nullptr) {
        result["meta"] = defaultMeta();
    }
    return result;
}

std::string ProjectEnvelope::fileData(const JSONTree& tree) {
    return JSONTree::data(JSONTree::writable(JSONTree::shortestNumbers(tree)), true);
}

void ProjectEnvelope::rewrite(const std::filesystem::path& package,
                              const std::function<void(JSONTree& payload)>& change) {
    ProjectEnvelope envelope = read(package);
    change(envelope.payload);
    AtomicFile::write(package / fileName, fileData(envelope.tree(false)));
}

}  // namespace tavrin
