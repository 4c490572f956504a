#include "TavrinCore/Capture/RecordingRecovery.h"

#include <charconv>
#include <string>
#include <string_view>

#include "TavrinCore/Capture/CaptureLog.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Media/HLSPlaylist.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Model/RecordingMetadata.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileSystem.h"
#include "TavrinCore/Platform/FolderListing.h"

namespace fs = std::filesystem;

namespace tavrin::RecordingRecovery {

namespace {

constexpr std::string_view endList = "#EXT-X-ENDLIST";

std::optional<std::string> readText(const fs::path& file) {
    try {
        std::string text = FileSystem::read(file);
        if (!HLSPlaylist::isUTF8(text)) {
            return std::nullopt;
        }
        return text;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A list whose every element is an object; null for anything else.
const JSONTree::Array* objectList(const JSONTree* value) {
    const JSONTree::Array* list = value != nullptr ? value->arrayIf() : nullptr;
    if (list == nullptr) {
        return nullptr;
    }
    for (const JSONTree& element : *list) {
        if (!element.isObject()) {
            return nullptr;
        }
    }
    return list;
}

// Every session ends at the take's end; its length runs from its own start, or from the take's, which it then
// gets.
JSONTree trimmed(const JSONTree& sessions, double takeStart, double takeEnd) {
    const JSONTree::Array* list = objectList(&sessions);
    if (list == nullptr) {
        return sessions;
    }
    JSONTree::Array result;
    for (JSONTree session : *list) {
        const JSONTree* ownStart = session.find("processTimeStartMs");
        const bool hasStart = ownStart != nullptr && ownStart->number();
        const double start = hasStart ? *ownStart->number() : takeStart;
        const double length = takeEnd - start > 0 ? takeEnd - start : 0;
        if (!hasStart) {
            // The start it was measured from, without which the session would not be read back.
            session["processTimeStartMs"] = takeStart;
        }
        session["processTimeEndMs"] = takeEnd;
        session["durationMs"] = length;
        if (const JSONTree* unixStart = session.find("unixStartMs"); unixStart != nullptr && unixStart->number()) {
            session["unixEndMs"] = *unixStart->number() + length;
        }
        result.push_back(std::move(session));
    }
    return JSONTree(std::move(result));
}

void closePlaylists(const fs::path& folder) {
    for (const std::string& name : FolderListing::names(folder)) {
        const fs::path file = folder / name;
        if (file.extension() != ".m3u8") {
            continue;
        }
        std::optional<std::string> text = readText(file);
        if (!text || text->find(endList) != std::string::npos) {
            continue;
        }
        if (!text->empty() && text->back() != '\n') {
            *text += '\n';
        }
        *text += endList;
        *text += '\n';
        try {
            AtomicFile::write(file, *text);
        } catch (const std::exception& error) {
            qCWarning(captureLog, "RecordingRecovery: %s could not be closed: %s", name.c_str(), error.what());
        }
    }
}

}  // namespace

std::optional<double> playlistDurationMs(const fs::path& playlist) {
    const std::optional<std::string> text = readText(playlist);
    if (!text) {
        return std::nullopt;
    }
    constexpr std::string_view tag = "#EXTINF:";
    double total = 0;
    bool found = false;
    for (const std::string_view line : HLSPlaylist::lines(*text)) {
        if (line.substr(0, tag.size()) != tag) {
            continue;
        }
        std::string_view value = line.substr(tag.size());
        value = value.substr(0, value.find(','));
        double seconds = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        if (error != std::errc() || end != value.data() + value.size()) {
            continue;
        }
        total += seconds;
        found = true;
    }
    if (!found) {
        return std::nullopt;
    }
    return total * 1000;
}

Outcome recover(const fs::path& package) {
    const fs::path recording = package / ProjectDocument::recordingFolder;
    const fs::path metadataFile = recording / RecordingMetadata::fileName;
    const bool hasProject = FileSystem::entryExists(package / ProjectEnvelope::fileName);

    std::string bytes;
    try {
        bytes = FileSystem::read(metadataFile);
    } catch (const std::exception&) {
        return Outcome::unrecoverable();
    }
    JSONTree root;
    try {
        root = JSONTree::parse(bytes);
    } catch (const std::exception&) {
        return Outcome::unrecoverable();
    }
    if (!root.isObject()) {
        return Outcome::unrecoverable();
    }
    const JSONTree* state = root.find("state");
    if (state != nullptr && state->string() == RecordingMetadata::stateComplete && hasProject) {
        return Outcome::alreadyComplete();
    }

    JSONTree::Array recorders;
    if (const JSONTree::Array* list = objectList(root.find("recorders"))) {
        recorders = *list;
    }
    const JSONTree* screen = nullptr;
    for (const JSONTree& recorder : recorders) {
        const JSONTree* type = recorder.find("type");
        if (type != nullptr && (type->string() == "display" || type->string() == "externalDevice")) {
            screen = &recorder;
            break;
        }
    }
    if (screen == nullptr) {
        return Outcome::unrecoverable();
    }
    const JSONTree::Array* screenSessions = objectList(screen->find("sessions"));
    const JSONTree* output = screenSessions != nullptr && !screenSessions->empty()
                                 ? screenSessions->front().find("outputFilename")
                                 : nullptr;
    if (output == nullptr || !output->isString()) {
        return Outcome::unrecoverable();
    }
    const std::optional<double> playableMs = playlistDurationMs(recording / *output->stringIf());
    if (!playableMs || !(*playableMs > 0)) {
        return Outcome::unrecoverable();
    }
    const JSONTree::Array* takeSessions = objectList(root.find("sessions"));
    const JSONTree* takeStart = takeSessions != nullptr && !takeSessions->empty()
                                    ? takeSessions->front().find("processTimeStartMs")
                                    : nullptr;
    if (takeStart == nullptr || !takeStart->number()) {
        return Outcome::unrecoverable();
    }
    const double start = *takeStart->number();
    const double end = start + *playableMs;

    root["sessions"] = trimmed(*root.find("sessions"), start, end);
    for (JSONTree& recorder : recorders) {
        for (const std::string_view key : {"sessions", "audioSessions"}) {
            if (const JSONTree* sessions = recorder.find(key)) {
                recorder[key] = trimmed(*sessions, start, end);
            }
        }
    }
    root["recorders"] = JSONTree(std::move(recorders));
    root["state"] = RecordingMetadata::stateComplete;
    AtomicFile::write(metadataFile, JSONTree::data(JSONTree::writable(JSONTree::shortestNumbers(root)), true));

    closePlaylists(recording);

    if (!hasProject) {
        const RecordingMetadata metadata = RecordingMetadata::fromData(FileSystem::read(metadataFile));
        const fs::path named = package.has_filename() ? package : package.parent_path();
        ProjectDocument::create(package, named.stem().string(), metadata, false);
    }
    return Outcome::recovered(*playableMs);
}

}  // namespace tavrin::RecordingRecovery
