#include "TavrinCore/Model/RecordingMetadata.h"

#include <algorithm>

namespace tavrin {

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

}  // namespace tavrin
