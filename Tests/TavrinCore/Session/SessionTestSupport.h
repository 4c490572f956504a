#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Support/ProjectPackageBuilder.h"
#include "TavrinCore/Media/ProjectMedia.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Session/RenderSession.h"

namespace tavrin::testing {

// Media as prepared for a package: the screen movie's size and, when given, the camera's. The session reads
// only sizes, places and clip entries of the media, so no movie is needed.
inline ProjectMedia preparedMedia(const std::filesystem::path& package, Size video,
                                  std::optional<Size> camera = std::nullopt) {
    ProjectMedia media(package / "recording" / "screen.mp4", {}, video);
    if (camera) {
        media.cameraPath = package / "recording" / "camera.mp4";
        media.cameraSize = camera;
    }
    return media;
}

inline std::shared_ptr<ProjectDocument> openDocument(const std::filesystem::path& package) {
    return std::make_shared<ProjectDocument>(ProjectDocument::open(package));
}

// A manual zoom of the level on the target (0...1 of the cropped picture).
inline ZoomRange manualZoom(double startMs, double endMs, Point01 target, double level = 2) {
    ZoomRange zoom;
    zoom.id = "Z";
    zoom.type = std::string(ZoomRange::manualType);
    zoom.zoom = level;
    zoom.manualTargetPoint = target;
    zoom.sourceStartMs = startMs;
    zoom.sourceEndMs = endMs;
    return zoom;
}

inline MouseEvent mouse(std::string type, double ms, double x, double y, std::string cursorId = "arrow") {
    return MouseEvent(std::move(type), x, y, ms, std::nullopt, std::move(cursorId));
}

inline KeyEvent keyDown(double ms, std::string character, std::vector<std::string> modifiers = {}) {
    KeyEvent event;
    event.type = "keyDown";
    event.character = std::move(character);
    event.processTimeMs = ms;
    if (!modifiers.empty()) {
        event.activeModifiers = std::move(modifiers);
    }
    return event;
}

inline CursorInfo cursorInfo(std::string id, double hotX = 4) {
    CursorInfo info;
    info.id = std::move(id);
    info.hotSpot = {hotX, 4};
    info.standardSize = {16, 16};
    info.systemCursor = !info.isCustom();
    return info;
}

// The payload of ProjectPackageBuilder::ownPayload with configuration members set, each by its path.
inline JSONTree payloadWith(double durationMs, const std::vector<std::pair<std::vector<std::string>, JSONTree>>& set) {
    JSONTree payload = ProjectPackageBuilder::ownPayload(durationMs);
    for (const auto& [path, value] : set) {
        JSONTree* node = &payload;
        for (const std::string& key : path) {
            node = &(*node)[key];
        }
        *node = value;
    }
    return payload;
}

}  // namespace tavrin::testing
