#include "TavrinCore/Capture/TakeMetadata.h"

#include <algorithm>

#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Platform/AtomicFile.h"

namespace fs = std::filesystem;

namespace tavrin {

namespace {

struct Timing {
    double start = 0;
    double end = 0;
    double length = 0;
    double now = 0;
};

Timing timingOf(double startMs, double endMs, double nowUnixMs) {
    const double length = endMs - startMs;
    return {startMs, endMs, length > 0 ? length : 0, nowUnixMs};
}

JSONTree takeSession(const Timing& timing) {
    JSONTree session = JSONTree::object();
    session["durationMs"] = timing.length;
    session["processTimeStartMs"] = timing.start;
    session["processTimeEndMs"] = timing.end;
    session["unixStartMs"] = timing.now - timing.length;
    session["unixEndMs"] = timing.now;
    return session;
}

JSONTree rectangle(const Bounds& bounds) {
    JSONTree rect = JSONTree::object();
    rect["x"] = bounds.x;
    rect["y"] = bounds.y;
    rect["width"] = bounds.width;
    rect["height"] = bounds.height;
    return rect;
}

JSONTree recorder(std::string_view id, std::string_view type, JSONTree configuration) {
    JSONTree entry = JSONTree::object();
    entry["id"] = id;
    entry["type"] = type;
    entry["configuration"] = std::move(configuration);
    return entry;
}

JSONTree withOutput(JSONTree session, std::string_view fileName) {
    session["outputFilename"] = fileName;
    return session;
}

template <class Integer>
JSONTree integers(const std::vector<Integer>& values) {
    JSONTree array = JSONTree::array();
    for (const Integer value : values) {
        array.push_back(JSONTree(static_cast<std::int64_t>(value)));
    }
    return array;
}

std::string encoded(const JSONTree& tree) { return JSONTree::data(JSONTree::writable(JSONTree::shortestNumbers(tree)), true); }

}  // namespace

JSONTree TakeMetadata::tree(double endMs, std::string_view state, double nowUnixMs) const {
    const Timing timing = timingOf(startUptimeMs, endMs, nowUnixMs);
    const JSONTree session = takeSession(timing);
    JSONTree recorders = JSONTree::array();

    JSONTree cursor = recorder("channel-0-cursor", "cursor", JSONTree::object());
    cursor["cursorImagesFolder"] = "cursors";
    cursor["cursorsInfoFile"] = cursorsFileName;
    recorders.push_back(std::move(cursor));

    JSONTree inputConfiguration = JSONTree::object();
    inputConfiguration["captureKeyStrokes"] = capturesKeys;
    JSONTree input = recorder("channel-0-input", "input", std::move(inputConfiguration));
    JSONTree inputSession = session;
    inputSession["mouseMovesFilename"] = mouseMovesFileName;
    inputSession["mouseClicksFilename"] = mouseClicksFileName;
    inputSession["keyStrokesFilename"] = keyStrokesFileName;
    input["sessions"].push_back(std::move(inputSession));
    recorders.push_back(std::move(input));

    if (externalDeviceID) {
        JSONTree configuration = JSONTree::object();
        configuration["deviceId"] = *externalDeviceID;
        JSONTree device = recorder("channel-1-external-device", "externalDevice", std::move(configuration));
        JSONTree video = withOutput(session, "channel-1-external-device-video-0.m3u8");
        video["changesFilename"] = changesFileName;
        video["videoOrientation"] = bounds.height >= bounds.width ? "portrait" : "landscape";
        JSONTree size = JSONTree::object();
        size["width"] = bounds.width;
        size["height"] = bounds.height;
        video["videoSize"] = std::move(size);
        device["sessions"].push_back(std::move(video));
        device["audioSessions"].push_back(withOutput(session, "channel-1-external-device-audio-0.m3u8"));
        recorders.push_back(std::move(device));
    } else {
        JSONTree configuration = JSONTree::object();
        JSONTree crop = rectangle(bounds);
        crop["yAxis"] = "topBasedIncreasingDownwards";
        configuration["cropRect"] = std::move(crop);
        configuration["excludeFinderDesktopIcons"] = excludeDesktopIcons;
        configuration["excludedWindowIds"] = integers(excludedWindowIDs);
        if (displayID) {
            configuration["displayId"] = static_cast<std::int64_t>(*displayID);
        }
        JSONTree display = recorder("channel-1-display", "display", std::move(configuration));
        JSONTree screen = withOutput(session, "channel-1-display-0.m3u8");
        screen["recordingScale"] = 1 / scale;
        screen["displayRefreshRate"] = 60;
        screen["colorSpace"] = "sRGB";
        screen["bounds"] = rectangle(bounds);
        display["sessions"].push_back(std::move(screen));
        recorders.push_back(std::move(display));
    }

    if (camera) {
        JSONTree configuration = JSONTree::object();
        configuration["deviceId"] = camera->deviceID.value_or("");
        JSONTree webcam = recorder("channel-4-webcam", "webcam", std::move(configuration));
        const double offset = camera->firstMs ? std::min(*camera->firstMs, timing.length) : 0;
        JSONTree cameraSession = withOutput(session, "channel-4-webcam-0.m3u8");
        cameraSession["deviceFrameRate"] = camera->framesPerSecond;
        JSONTree size = JSONTree::object();
        size["width"] = camera->width;
        size["height"] = camera->height;
        cameraSession["videoSize"] = std::move(size);
        cameraSession["processTimeStartMs"] = timing.start + offset;
        cameraSession["durationMs"] = timing.length - offset;
        cameraSession["unixStartMs"] = (timing.now - timing.length) + offset;
        webcam["sessions"].push_back(std::move(cameraSession));
        recorders.push_back(std::move(webcam));
    }
    if (hasMicrophone) {
        JSONTree microphone = recorder("channel-2-microphone", "microphone", JSONTree::object());
        microphone["sessions"].push_back(withOutput(session, "channel-2-microphone-0.m3u8"));
        recorders.push_back(std::move(microphone));
    }
    if (hasSystemAudio) {
        JSONTree configuration = JSONTree::object();
        configuration["includedProcessIds"] = integers(includedProcessIDs);
        JSONTree system = recorder("channel-3-system-audio", "systemAudio", std::move(configuration));
        system["sessions"].push_back(withOutput(session, "channel-3-system-audio-0.m3u8"));
        recorders.push_back(std::move(system));
    }

    JSONTree root = JSONTree::object();
    root["recorders"] = std::move(recorders);
    root["sessions"].push_back(session);
    root["state"] = state;
    root["ruvozizazureVersion"] = version;
    return root;
}

JSONTree TakeMetadata::orientationChanges(double endMs, double nowUnixMs) const {
    const Timing timing = timingOf(startUptimeMs, endMs, nowUnixMs);
    JSONTree change = JSONTree::object();
    change["animation"] = "instant";
    change["processTimeStartMs"] = timing.start;
    change["unixStartMs"] = timing.now - timing.length;
    change["videoRotationAngleForHorizontalLevel"] = 0;
    JSONTree changes = JSONTree::array();
    changes.push_back(std::move(change));
    return changes;
}

void TakeMetadata::write(const fs::path& recordingFolder, double endMs, std::string_view state, double nowUnixMs,
                         const InputLogSnapshot& logs) const {
    AtomicFile::write(recordingFolder / mouseMovesFileName, JSONTree::data(JSONTree::encode(logs.mouseMoves), false));
    AtomicFile::write(recordingFolder / mouseClicksFileName, JSONTree::data(JSONTree::encode(logs.mouseClicks), false));
    AtomicFile::write(recordingFolder / keyStrokesFileName, JSONTree::data(JSONTree::encode(logs.keyStrokes), false));
    AtomicFile::write(recordingFolder / cursorsFileName, JSONTree::data(JSONTree::encode(logs.cursors), false));
    if (externalDeviceID) {
        AtomicFile::write(recordingFolder / changesFileName, encoded(orientationChanges(endMs, nowUnixMs)));
    }
    AtomicFile::write(recordingFolder / RecordingMetadata::fileName, encoded(tree(endMs, state, nowUnixMs)));
}

}  // namespace tavrin
