// New project packages: the project files a finished take starts with.

#include <utility>

#include "TavrinCore/Assets/AssetLibrary.h"
#include "TavrinCore/Foundation/ISODate.h"
#include "TavrinCore/Foundation/ShortID.h"
#include "TavrinCore/Model/AutoZoom.h"
#include "TavrinCore/Model/LegacyFormat.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Platform/AtomicFile.h"

namespace fs = std::filesystem;

namespace tavrin {

namespace {

constexpr double newRecordingZoom = 2;

const JSONTree& baseNewRecordingConfig() {
    static const JSONTree base = [] {
        JSONTree config = JSONTree::object();
        JSONTree& animations = config["animations"];
        animations["screenMovementSpring"] = LegacyFormat::springJSON(SpringConfig{170, 50, 3, true, 0.002});
        animations["mouseMovementSpring"] = LegacyFormat::springJSON(SpringConfig{470, 70, 3, true, 0.002});
        animations["motionBlurAmount"] = 0;
        JSONTree& captions = config["captions"];
        captions["sizeRatio"] = 0.035;
        captions["boxStyle"] = "material";
        captions["color"] = "#000000";
        captions["backgroundColor"] = "#ffffff";
        captions["wordEntrance"] = "fade-in";
        config["camera"]["enableFaceTracking"] = true;
        return config;
    }();
    return base;
}

void writeProjectFile(const fs::path& file, const JSONTree& tree) {
    AtomicFile::write(file, ProjectEnvelope::fileData(tree));
}

}  // namespace

JSONTree ProjectDocument::newRecordingConfig(bool hidesPrivateInfo) {
    return newRecordingConfig(hidesPrivateInfo, AssetLibrary::shared().defaultWallpaperName());
}

JSONTree ProjectDocument::newRecordingConfig(bool hidesPrivateInfo,
                                             const std::optional<std::string>& defaultWallpaper) {
    JSONTree config = baseNewRecordingConfig();
    JSONTree& background = config["styles"]["background"];
    if (defaultWallpaper) {
        background["type"] = "system";
        background["systemName"] = *defaultWallpaper;
    } else {
        background["type"] = "gradient";
    }
    if (hidesPrivateInfo) {
        config["processing"]["autoMaskSensitiveData"] = true;
        config["processing"]["autoMaskFaces"] = true;
    }
    return config;
}

ProjectDocument ProjectDocument::create(const fs::path& at, const std::string& name,
                                        const RecordingMetadata& recording, bool hidesPrivateInfo) {
    return create(at, name, recording, hidesPrivateInfo, AssetLibrary::shared());
}

ProjectDocument ProjectDocument::create(const fs::path& at, const std::string& name,
                                        const RecordingMetadata& recording, bool hidesPrivateInfo,
                                        AssetLibrary& assets) {
    const std::string date = ISODate::now();
    double sliceEndMs = 0;
    if (const Recorder* screen = recording.displayRecorder(); screen && screen->sessions && !screen->sessions->empty()) {
        sliceEndMs = screen->sessions->front().durationMs;
    }

    JSONTree scene = JSONTree::object();
    scene["type"] = std::string(ProjectScene::recordingType);
    scene["id"] = ShortID::make();
    scene["name"] = "Default";
    scene["index"] = 0;
    for (const auto* list : {"zooms", "layouts", "masks", "voiceOvers"}) {
        scene[list] = JSONTree::array();
    }
    Slice slice;
    slice.id = ShortID::make();
    slice.sourceEndMs = sliceEndMs;
    scene["slices"].push_back(JSONTree::encode(slice));

    JSONTree payload = JSONTree::object();
    payload["version"] = std::string(currentVersion);
    payload["id"] = ShortID::make();
    payload["name"] = name;
    payload["createdAt"] = date;
    payload["updatedAt"] = date;
    payload["lastSave"] = date;
    payload["config"] = JSONTree::merge(ProjectConfig::defaultsJSON(),
                                        newRecordingConfig(hidesPrivateInfo, assets.defaultWallpaperName()));
    payload["scenes"].push_back(std::move(scene));
    payload["data"]["recordingFlags"] = JSONTree::array();

    JSONTree project = JSONTree::object();
    project["json"] = std::move(payload);
    project["meta"] = ProjectEnvelope::defaultMeta();

    JSONTree meta = JSONTree::object();
    meta["json"]["version"] = "4.0.2";
    meta["json"]["requiredVersion"] = std::string(currentVersion);
    meta["json"]["createdAt"] = date;
    meta["meta"] = ProjectEnvelope::dateMeta({"createdAt"});

    JSONTree markers = JSONTree::object();
    markers["json"] = JSONTree::array();

    writeProjectFile(at / ProjectEnvelope::fileName, project);
    writeProjectFile(at / "meta.json", meta);
    writeProjectFile(at / "recording-markers.json", markers);

    ProjectDocument document = open(at);
    auto zooms = AutoZoom::defaultRanges(document, newRecordingZoom);
    if (!zooms.empty() && !document.scenes.empty()) {
        document.scenes.front().zooms = std::move(zooms);
        document.save();
    }
    return document;
}

}  // namespace tavrin
