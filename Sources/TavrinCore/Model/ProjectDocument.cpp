#include "TavrinCore/Model/ProjectDocument.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "TavrinCore/Foundation/ISODate.h"
#include "TavrinCore/Foundation/ShortID.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Model/LegacyFormat.h"
#include "TavrinCore/Model/StoredItems.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileSystem.h"
#include "TavrinCore/Platform/PackagePath.h"
#include "TavrinCore/Platform/UserFolders.h"

namespace fs = std::filesystem;

namespace tavrin {

namespace {

// The objects of an array member, in order; none when it is missing or not an array. Other elements are no
// scene: they are left to the save, which writes them back unchanged.
std::vector<const JSONTree*> objectsOf(const JSONTree* member) {
    std::vector<const JSONTree*> objects;
    if (member != nullptr && member->isArray()) {
        for (const auto& item : *member->arrayIf()) {
            if (item.isObject()) {
                objects.push_back(&item);
            }
        }
    }
    return objects;
}

Slice wholeRecordingSlice(double durationMs) {
    Slice slice;
    slice.id = ShortID::make();
    slice.sourceEndMs = durationMs;
    return slice;
}


}  // namespace

ProjectDocument ProjectDocument::open(const fs::path& path) {
    ProjectDocument document;
    document.path_ = path;
    document.raw_ = ProjectEnvelope::read(path);
    const JSONTree& payload = document.raw_.payload;

    if (const JSONTree* stored = payload.find("name"); stored != nullptr && stored->isString()) {
        document.name = *stored->stringIf();
    } else {
        document.name = PackagePath::standardized(path).stem().string();
    }

    document.isLegacy_ = payload.find("version") == nullptr;
    if (document.isLegacy_) {
        document.rendersLegacyStyle_ = true;
    } else {
        const JSONTree* style = payload.find("tavrinLegacyStyle");
        document.rendersLegacyStyle_ = style != nullptr && style->boolean().value_or(false);
    }

    const JSONTree* storedConfig = payload.find("config");
    const JSONTree configObject =
        storedConfig != nullptr && storedConfig->isObject() ? *storedConfig : JSONTree::object();
    document.config = ProjectConfig::decodeStored(document.isLegacy_ ? LegacyFormat::configFromLegacy(configObject)
                                                                     : configObject);
    document.loadedConfig_ = document.config;

    const JSONTree* processing = configObject.find("processing");
    document.autoMask = AutoMaskSettings(processing != nullptr && processing->isObject() ? processing : nullptr);
    document.loadedAutoMask_ = document.autoMask;

    const std::vector<const JSONTree*> storedScenes = objectsOf(payload.find("scenes"));
    for (std::size_t index = 0; index < storedScenes.size(); ++index) {
        const JSONTree& stored = *storedScenes[index];
        document.scenes.push_back(JSONTree::decode<ProjectScene>(
            document.isLegacy_ ? LegacyFormat::sceneFromLegacy(stored, static_cast<std::int64_t>(index)) : stored));
    }

    if (const JSONTree* stored = payload.find("tavrinSources"); stored != nullptr) {
        try {
            document.sources = JSONTree::decode<std::vector<ClipSource>>(*stored);
        } catch (const TavrinError&) {
            document.sources.clear();
            document.keepsUndecodedSources_ = true;
        }
    }

    document.recording_ =
        RecordingMetadata::fromData(FileSystem::read(document.recordingPath() / RecordingMetadata::fileName));

    if (document.scenes.empty()) {
        ProjectScene scene;
        scene.type = std::string(ProjectScene::recordingType);
        scene.id = ShortID::make();
        scene.name = "Default";
        scene.slices.push_back(wholeRecordingSlice(document.recordingDurationMs()));
        document.scenes.push_back(std::move(scene));
    }
    for (auto& scene : document.scenes) {
        if (scene.slices.empty()) {
            scene.slices.push_back(wholeRecordingSlice(document.recordingDurationMs()));
            document.implicitSlices_.insert_or_assign(scene.id, scene.slices.front());
        }
    }
    return document;
}

ProjectFormat ProjectDocument::format() const {
    return ProjectFormat::isOwnPackage(path_) ? ProjectFormat::tavrin : ProjectFormat::dedaruVivida;
}

const RecorderSession* ProjectDocument::displaySession() const {
    const Recorder* recorder = recording_.displayRecorder();
    if (recorder == nullptr || !recorder->sessions || recorder->sessions->empty()) {
        return nullptr;
    }
    return &recorder->sessions->front();
}

double ProjectDocument::recordingDurationMs() const {
    if (const RecorderSession* session = displaySession()) {
        return session->durationMs;
    }
    if (recording_.sessions && !recording_.sessions->empty()) {
        return recording_.sessions->front().durationMs;
    }
    return 0;
}

fs::path ProjectDocument::pathFor(const ClipSource& source) const { return PackagePath::resolveInside(path_, source.path); }

SourceSpans ProjectDocument::sourceSpans() const { return SourceSpans(recordingDurationMs(), sources); }

double ProjectDocument::sourceExtentMs() const { return sourceSpans().extentMs(); }

std::vector<ClipSource> ProjectDocument::referencedSources() const {
    std::vector<ClipSource> referenced;
    for (const auto& source : sources) {
        const ClosedRange span = source.span();
        const bool used = std::any_of(scenes.begin(), scenes.end(), [&](const ProjectScene& scene) {
            return std::any_of(scene.slices.begin(), scene.slices.end(),
                               [&](const Slice& slice) { return span.contains(slice.sourceStartMs); });
        });
        if (used) {
            referenced.push_back(source);
        }
    }
    return referenced;
}

fs::path ProjectDocument::cachePath() const {
    std::string id;
    if (const JSONTree* stored = raw_.payload.find("id"); stored != nullptr && stored->isString()) {
        id = *stored->stringIf();
    }
    if (id.find('/') != std::string::npos || id.find('\0') != std::string::npos) {
        throw StudioError::invalidFormat("the project id “" + id + "” can’t name a cache folder");
    }
    return UserFolders::caches() / (id + "-" + stableHash(PackagePath::standardized(path_).string()));
}

std::string ProjectDocument::stableHash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char byte : text) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    static constexpr std::string_view digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string result;
    do {
        result.push_back(digits[hash % 36]);
        hash /= 36;
    } while (hash != 0);
    std::reverse(result.begin(), result.end());
    return result;
}

// --- Saving

JSONTree ProjectDocument::withAutoMask(JSONTree configTree) const {
    if (autoMask == loadedAutoMask_ || !configTree.isObject()) {
        return configTree;
    }
    const JSONTree* stored = configTree.find("processing");
    JSONTree processing = stored != nullptr && stored->isObject() ? *stored : JSONTree::object();
    autoMask.applyTo(processing, loadedAutoMask_);
    configTree["processing"] = std::move(processing);
    return configTree;
}

JSONTree ProjectDocument::configOver(const JSONTree* stored) const {
    if (isLegacy_) {
        return LegacyFormat::legacyConfigOver(config, loadedConfig_, stored != nullptr ? *stored : JSONTree::object());
    }
    return config.encodeOver(stored);
}

std::vector<ProjectScene> ProjectDocument::scenesToSave() const {
    std::vector<ProjectScene> result = scenes;
    for (auto& scene : result) {
        const auto implicit = implicitSlices_.find(scene.id);
        if (implicit != implicitSlices_.end() && scene.slices.size() == 1 && scene.slices.front() == implicit->second) {
            scene.slices.clear();
        }
    }
    return result;
}

JSONTree ProjectDocument::projectJSON() const {
    JSONTree payload = raw_.payload;
    payload["name"] = name;

    const std::vector<ClipSource> referenced = referencedSources();
    if (!referenced.empty()) {
        payload["tavrinSources"] = JSONTree::encode(referenced);
    } else if (!keepsUndecodedSources_) {
        payload.erase("tavrinSources");
    }

    payload["config"] = withAutoMask(configOver(raw_.payload.find("config")));

    static const JSONTree noScene = JSONTree::object();
    StoredItems storedScenes(raw_.payload.find("scenes"));
    JSONTree::Array written;
    for (const auto& scene : scenesToSave()) {
        const JSONTree* stored = storedScenes.take(scene.id);
        const JSONTree& base = stored != nullptr ? *stored : noScene;
        if (!isLegacy_) {
            written.push_back(scene.encodeOver(base));
        } else if (base.find("id") == nullptr) {
            // The Dedaruvivida writer leaves the id to the stored object; a scene new to the file needs one to be
            // read again.
            JSONTree withID = base;
            withID["id"] = scene.id;
            written.push_back(LegacyFormat::legacyScene(scene, withID));
        } else {
            written.push_back(LegacyFormat::legacyScene(scene, base));
        }
    }
    // Elements that were never read as scenes stay as they are.
    for (const JSONTree* leftover : storedScenes.leftovers()) {
        if (!leftover->isObject()) {
            written.push_back(*leftover);
        }
    }
    payload["scenes"] = JSONTree(std::move(written));
    payload["updatedAt"] = ISODate::now();
    return payload;
}

void ProjectDocument::save() {
    const fs::path file = path_ / ProjectEnvelope::fileName;
    if (FileSystem::entryExists(file)) {
        AtomicFile::write(path_ / ProjectEnvelope::backupFileName, FileSystem::read(file));
    }

    JSONTree payload = projectJSON();
    payload["lastSave"] = ISODate::now();
    ProjectEnvelope envelope = raw_;
    envelope.payload = std::move(payload);
    AtomicFile::write(file, ProjectEnvelope::fileData(envelope.tree(true)));

    raw_ = std::move(envelope);
    loadedAutoMask_ = autoMask;
    // The Dedaruvivida extras are written when they differ from what was last saved, so that a change undone after
    // a save is written back too.
    loadedConfig_ = config;
    if (!referencedSources().empty()) {
        keepsUndecodedSources_ = false;
    }
    if (raw_.payload.find("tavrinSources") != nullptr && format() == ProjectFormat::tavrin) {
        ProjectFormat::writeMarker(path_, ProjectFormat::clipsFormatVersion);
    }
}

void ProjectDocument::migrateToCurrentSchema() {
    if (!isLegacy_) {
        return;
    }
    isLegacy_ = false;
    raw_.payload["version"] = std::string(currentVersion);
    raw_.payload["tavrinLegacyStyle"] = true;
    raw_.payload.erase("config");
    raw_.payload["scenes"] = JSONTree::array();
    implicitSlices_.clear();
}

void ProjectDocument::carryClipState(const ProjectDocument& other) {
    sources = other.sources;
    if (!other.isLegacy_ && isLegacy_) {
        migrateToCurrentSchema();
    }
}

bool ProjectDocument::dropInvertedRanges() {
    const auto inverted = [](const auto& item) { return item.sourceStartMs >= item.sourceEndMs; };
    bool removed = false;
    for (auto& scene : scenes) {
        removed |= std::erase_if(scene.zooms, inverted) > 0;
        removed |= std::erase_if(scene.layouts, inverted) > 0;
        removed |= std::erase_if(scene.masks, inverted) > 0;
    }
    return removed;
}

}  // namespace tavrin
