#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Model/CursorInfo.h"
#include "TavrinCore/Model/InputLog.h"
#include "TavrinCore/Model/KeyEvent.h"
#include "TavrinCore/Model/MouseEvent.h"
#include "TavrinCore/Model/RecordingMetadata.h"

namespace tavrin {

// The side files of a take that its metadata names, read from the package's recording folder: the first input
// session's mouse and key logs and the cursor records. Nothing here fails: a file that is missing, unreadable,
// not an array of such records, or whose name leads out of the folder, is left out.
namespace RecordingLogs {

// The first "input" recorder's first session; none without one.
const RecorderSession* firstInputSession(const RecordingMetadata& metadata);

// The mouse-moves log, then the mouse-clicks log, each in file order.
std::vector<MouseEvent> mouseEvents(const std::filesystem::path& recordingFolder, const RecordingMetadata& metadata);
// The key-strokes log in file order.
std::vector<KeyEvent> keyEvents(const std::filesystem::path& recordingFolder, const RecordingMetadata& metadata);
// The first "cursor" recorder's records by id; a later record of an id replaces an earlier one.
std::map<std::string, CursorInfo> cursorInfos(const std::filesystem::path& recordingFolder,
                                              const RecordingMetadata& metadata);

// The bytes of a file the package names, inside the folder; none for a name that leaves it or a file that
// can't be read.
std::optional<std::string> readInside(const std::filesystem::path& folder, const std::string& name);

// The records of a log the package names, inside the folder; none when there is no name, or the file is
// missing, unreadable, not an array of such records or outside the folder.
template <class Record>
std::optional<std::vector<Record>> readLog(const std::filesystem::path& folder,
                                           const std::optional<std::string>& name) {
    if (!name) {
        return std::nullopt;
    }
    const auto bytes = readInside(folder, *name);
    if (!bytes) {
        return std::nullopt;
    }
    try {
        return InputLog::decode<Record>(*bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace RecordingLogs

}  // namespace tavrin
