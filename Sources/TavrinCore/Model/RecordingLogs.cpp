#include "TavrinCore/Model/RecordingLogs.h"

#include <exception>

#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Platform/PackagePath.h"

namespace tavrin {

std::optional<std::string> RecordingLogs::readInside(const std::filesystem::path& folder, const std::string& name) {
    std::filesystem::path path;
    try {
        path = PackagePath::resolveInside(folder, name);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return FileBytes::read(path);
}

const RecorderSession* RecordingLogs::firstInputSession(const RecordingMetadata& metadata) {
    const Recorder* input = metadata.recorderOfType({"input"});
    if (!input || !input->sessions || input->sessions->empty()) {
        return nullptr;
    }
    return &input->sessions->front();
}

std::vector<MouseEvent> RecordingLogs::mouseEvents(const std::filesystem::path& recordingFolder,
                                                   const RecordingMetadata& metadata) {
    std::vector<MouseEvent> events;
    const RecorderSession* session = firstInputSession(metadata);
    if (!session) {
        return events;
    }
    for (const auto* name : {&session->mouseMovesFilename, &session->mouseClicksFilename}) {
        if (auto read = readLog<MouseEvent>(recordingFolder, *name)) {
            events.insert(events.end(), std::make_move_iterator(read->begin()), std::make_move_iterator(read->end()));
        }
    }
    return events;
}

std::vector<KeyEvent> RecordingLogs::keyEvents(const std::filesystem::path& recordingFolder,
                                               const RecordingMetadata& metadata) {
    const RecorderSession* session = firstInputSession(metadata);
    if (!session) {
        return {};
    }
    return readLog<KeyEvent>(recordingFolder, session->keyStrokesFilename).value_or(std::vector<KeyEvent>{});
}

std::map<std::string, CursorInfo> RecordingLogs::cursorInfos(const std::filesystem::path& recordingFolder,
                                                             const RecordingMetadata& metadata) {
    std::map<std::string, CursorInfo> infos;
    const Recorder* cursor = metadata.recorderOfType({"cursor"});
    if (!cursor) {
        return infos;
    }
    if (auto read = readLog<CursorInfo>(recordingFolder, cursor->cursorsInfoFile)) {
        for (CursorInfo& info : *read) {
            std::string id = info.id;
            infos.insert_or_assign(std::move(id), std::move(info));
        }
    }
    return infos;
}

}  // namespace tavrin
