#include "TavrinCore/Model/RecordingMetadata.h"

#include <algorithm>

#include "TavrinCore/Foundation/RecordingRect.h"

namespace tavrin {

// The same object as a recording rectangle, in points of the screen instead of recording pixels.
Bounds Bounds::decode(const JSONDecoder& decoder) {
    const auto rect = RecordingRect::decode(decoder);
    return {rect.x, rect.y, rect.width, rect.height};
}

JSONTree Bounds::encode() const { return RecordingRect(x, y, width, height).encode(); }

RecorderSession::VideoSize RecorderSession::VideoSize::decode(const JSONDecoder& decoder) {
    return {decoder.required<double>("width"), decoder.required<double>("height")};
}

JSONTree RecorderSession::VideoSize::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("width", width);
    encoder.required("height", height);
    return std::move(encoder).tree();
}

RecorderSession::RecorderSession(double durationMs, double processTimeStartMs, double processTimeEndMs,
                                 std::optional<double> unixStartMs, std::optional<double> unixEndMs,
                                 std::optional<std::string> outputFilename, std::optional<Bounds> bounds,
                                 std::optional<double> recordingScale, std::optional<double> displayRefreshRate,
                                 std::optional<std::string> mouseMovesFilename,
                                 std::optional<std::string> mouseClicksFilename,
                                 std::optional<std::string> keyStrokesFilename)
    : durationMs(durationMs),
      processTimeStartMs(processTimeStartMs),
      processTimeEndMs(processTimeEndMs),
      unixStartMs(unixStartMs),
      unixEndMs(unixEndMs),
      outputFilename(std::move(outputFilename)),
      bounds(bounds),
      recordingScale(recordingScale),
      displayRefreshRate(displayRefreshRate),
      mouseMovesFilename(std::move(mouseMovesFilename)),
      mouseClicksFilename(std::move(mouseClicksFilename)),
      keyStrokesFilename(std::move(keyStrokesFilename)) {}

RecorderSession RecorderSession::decode(const JSONDecoder& decoder) {
    RecorderSession session;
    session.durationMs = decoder.required<double>("durationMs");
    session.processTimeStartMs = decoder.required<double>("processTimeStartMs");
    session.processTimeEndMs = decoder.required<double>("processTimeEndMs");
    session.unixStartMs = decoder.optional<double>("unixStartMs");
    session.unixEndMs = decoder.optional<double>("unixEndMs");
    session.outputFilename = decoder.optional<std::string>("outputFilename");
    session.bounds = decoder.optional<Bounds>("bounds");
    session.recordingScale = decoder.optional<double>("recordingScale");
    session.displayRefreshRate = decoder.optional<double>("displayRefreshRate");
    session.colorSpace = decoder.optional<std::string>("colorSpace");
    session.mouseMovesFilename = decoder.optional<std::string>("mouseMovesFilename");
    session.mouseClicksFilename = decoder.optional<std::string>("mouseClicksFilename");
    session.keyStrokesFilename = decoder.optional<std::string>("keyStrokesFilename");
    session.videoSize = decoder.optional<VideoSize>("videoSize");
    session.videoOrientation = decoder.optional<std::string>("videoOrientation");
    return session;
}

JSONTree RecorderSession::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("durationMs", durationMs);
    encoder.required("processTimeStartMs", processTimeStartMs);
    encoder.required("processTimeEndMs", processTimeEndMs);
    encoder.optional("unixStartMs", unixStartMs);
    encoder.optional("unixEndMs", unixEndMs);
    encoder.optional("outputFilename", outputFilename);
    encoder.optional("bounds", bounds);
    encoder.optional("recordingScale", recordingScale);
    encoder.optional("displayRefreshRate", displayRefreshRate);
    encoder.optional("colorSpace", colorSpace);
    encoder.optional("mouseMovesFilename", mouseMovesFilename);
    encoder.optional("mouseClicksFilename", mouseClicksFilename);
    encoder.optional("keyStrokesFilename", keyStrokesFilename);
    encoder.optional("videoSize", videoSize);
    encoder.optional("videoOrientation", videoOrientation);
    return std::move(encoder).tree();
}

Recorder Recorder::decode(const JSONDecoder& decoder) {
    Recorder recorder;
    recorder.id = decoder.required<std::string>("id");
    recorder.type = decoder.required<std::string>("type");
    recorder.sessions = decoder.optional<std::vector<RecorderSession>>("sessions");
    recorder.audioSessions = decoder.optional<std::vector<RecorderSession>>("audioSessions");
    recorder.cursorImagesFolder = decoder.optional<std::string>("cursorImagesFolder");
    recorder.cursorsInfoFile = decoder.optional<std::string>("cursorsInfoFile");
    return recorder;
}

JSONTree Recorder::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("id", id);
    encoder.required("type", type);
    encoder.optional("sessions", sessions);
    encoder.optional("audioSessions", audioSessions);
    encoder.optional("cursorImagesFolder", cursorImagesFolder);
    encoder.optional("cursorsInfoFile", cursorsInfoFile);
    return std::move(encoder).tree();
}

const Recorder* RecordingMetadata::recorderOfType(std::initializer_list<std::string_view> types) const {
    const auto found = std::find_if(recorders.begin(), recorders.end(), [&](const Recorder& recorder) {
        return std::find(types.begin(), types.end(), recorder.type) != types.end();
    });
    return found == recorders.end() ? nullptr : &*found;
}

const Recorder* RecordingMetadata::displayRecorder() const {
    return recorderOfType({"display", "window", "area", "externalDevice"});
}
const Recorder* RecordingMetadata::microphoneRecorder() const { return recorderOfType({"microphone"}); }
const Recorder* RecordingMetadata::systemAudioRecorder() const { return recorderOfType({"system-audio", "systemAudio"}); }
const Recorder* RecordingMetadata::webcamRecorder() const { return recorderOfType({"webcam"}); }
const Recorder* RecordingMetadata::inputRecorder() const { return recorderOfType({"input"}); }
const Recorder* RecordingMetadata::cursorRecorder() const { return recorderOfType({"cursor"}); }

bool RecordingMetadata::isExternalDevice() const {
    const Recorder* screen = displayRecorder();
    return screen != nullptr && screen->type == "externalDevice";
}

RecordingMetadata RecordingMetadata::fromData(std::string_view bytes) {
    return JSONTree::decode<RecordingMetadata>(JSONTree::parse(bytes));
}

RecordingMetadata RecordingMetadata::decode(const JSONDecoder& decoder) {
    RecordingMetadata metadata;
    metadata.recorders = decoder.required<std::vector<Recorder>>("recorders");
    metadata.sessions = decoder.optional<std::vector<RecorderSession>>("sessions");
    metadata.state = decoder.optional<std::string>("state");
    metadata.ruvozizazureVersion = decoder.optional<std::string>("ruvozizazureVersion");
    return metadata;
}

JSONTree RecordingMetadata::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("recorders", recorders);
    encoder.optional("sessions", sessions);
    encoder.optional("state", state);
    encoder.optional("ruvozizazureVersion", ruvozizazureVersion);
    return std::move(encoder).tree();
}

}  // namespace tavrin
