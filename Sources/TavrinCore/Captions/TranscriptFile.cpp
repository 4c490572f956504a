#include "TavrinCore/Captions/TranscriptFile.h"

#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Model/ProjectEnvelope.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileSystem.h"

namespace tavrin {

std::filesystem::path TranscriptFile::path(const std::filesystem::path& package, int sessionIndex) {
    return package / folderName / ("microphone-session-" + std::to_string(sessionIndex) + ".json");
}

TranscriptFile::TranscriptFile(int sessionIndex, std::vector<TranscriptWord> words, TranscriptGenerator generator,
                               ISODate::Milliseconds generatedAt)
    : sessionIndex(sessionIndex), words(std::move(words)), generator(std::move(generator)), generatedAt(generatedAt) {}

TranscriptFile TranscriptFile::read(const std::filesystem::path& file, int sessionIndex) {
    const JSONTree top = JSONTree::parse(FileSystem::read(file));
    if (!top.isObject()) {
        throw StudioError::invalidFormat("Expected a JSON object");
    }
    const JSONTree* object = top.find("json");
    if (object == nullptr || !object->isObject() || object->find("transcript") == nullptr) {
        throw StudioError::invalidFormat(file.filename().string() + " has no transcript");
    }
    auto words = JSONTree::decode<std::vector<TranscriptWord>>(*object->find("transcript"));

    const JSONTree* generatorObject = object->find("generator");
    TranscriptGenerator generator(generatorObject != nullptr && generatorObject->isObject() ? *generatorObject
                                                                                           : JSONTree::object());
    ISODate::Milliseconds generatedAt = ISODate::distantPast();
    if (const JSONTree* date = object->find("generatedAt"); date != nullptr && date->isString()) {
        generatedAt = ISODate::parse(*date->stringIf()).value_or(ISODate::distantPast());
    }
    TranscriptFile result(sessionIndex, std::move(words), std::move(generator), generatedAt);
    result.raw_ = JSONTree::data(JSONTree::writable(JSONTree::shortestNumbers(*object)), false);
    return result;
}

std::string TranscriptFile::fileData() const {
    JSONTree object = JSONTree::object();
    if (raw_) {
        try {
            JSONTree parsed = JSONTree::parse(*raw_);
            if (parsed.isObject()) {
                object = std::move(parsed);
            }
        } catch (const std::exception&) {
        }
    }
    if (object.find("location") == nullptr) {
        JSONTree location = JSONTree::object();
        location["type"] = "microphone-session";
        location["sessionIndex"] = sessionIndex;
        object["location"] = std::move(location);
    }
    object["transcript"] = JSONTree::encode(words);
    object["generator"] = generator.object();
    object["generatedAt"] = ISODate::withFractional(generatedAt);

    JSONTree envelope = JSONTree::object();
    envelope["json"] = std::move(object);
    envelope["meta"] = ProjectEnvelope::dateMeta({"generatedAt"});
    return ProjectEnvelope::fileData(envelope);
}

void TranscriptFile::write(const std::filesystem::path& file) const {
    const std::string bytes = fileData();
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        throw FileSystemError("create", file.parent_path(), error);
    }
    AtomicFile::write(file, bytes);
}

}  // namespace tavrin
