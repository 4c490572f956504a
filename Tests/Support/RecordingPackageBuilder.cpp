#include "Support/RecordingPackageBuilder.h"

#include <algorithm>
#include <fstream>

#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Model/MouseEvent.h"
#include "TavrinCore/Model/ProjectDocument.h"

namespace tavrin::testing {

namespace {

constexpr const char* clicksFile = "mouse-clicks-0.json";

double lengthMs(const MovieSpec& spec) {
    const double video = spec.frameCount > 0 ? spec.frameCount * 1000.0 / spec.framesPerSecond : 0;
    const double audio = spec.audioSamples.empty()
                             ? spec.audioSeconds * 1000
                             : static_cast<double>(spec.audioSamples.size()) * 1000 / spec.sampleRate;
    return std::max(video, audio);
}

Recorder recorder(const std::string& id, const std::string& type, double durationMs, double startMs,
                  const std::string& file) {
    Recorder result;
    result.id = id;
    result.type = type;
    RecorderSession session(durationMs, startMs, startMs + durationMs);
    session.outputFilename = file;
    result.sessions = std::vector{session};
    return result;
}

}  // namespace

RecordingPackageBuilder& RecordingPackageBuilder::screen(MovieSpec spec, std::string type) {
    screenType_ = std::move(type);
    const std::string playlist =
        screenType_ == "externalDevice" ? "channel-1-external-device-video-0.m3u8" : "channel-1-display-0.m3u8";
    screen_ = Channel{playlist, std::move(spec), 0};
    return *this;
}

RecordingPackageBuilder& RecordingPackageBuilder::microphone(MovieSpec spec, double offsetMs) {
    // Audio channels share the screen's time line: a later start shows in their own timestamps.
    spec.audioStartSeconds += offsetMs / 1000;
    microphone_ = Channel{"channel-2-microphone-0.m3u8", std::move(spec), offsetMs};
    return *this;
}

RecordingPackageBuilder& RecordingPackageBuilder::systemAudio(MovieSpec spec, double offsetMs) {
    spec.audioStartSeconds += offsetMs / 1000;
    systemAudio_ = Channel{"channel-3-system-audio-0.m3u8", std::move(spec), offsetMs};
    return *this;
}

RecordingPackageBuilder& RecordingPackageBuilder::camera(MovieSpec spec, double offsetMs) {
    camera_ = Channel{"channel-4-webcam-0.m3u8", std::move(spec), offsetMs};
    return *this;
}

RecordingPackageBuilder& RecordingPackageBuilder::deviceAudio(MovieSpec spec) {
    deviceAudio_ = Channel{"channel-1-external-device-audio-0.m3u8", std::move(spec), 0};
    return *this;
}

RecordingPackageBuilder& RecordingPackageBuilder::clicksAt(std::vector<double> sourceTimesMs) {
    clicks_ = std::move(sourceTimesMs);
    return *this;
}

RecordingPackageBuilder& RecordingPackageBuilder::segments(HLSOptions options) {
    options_ = options;
    return *this;
}

RecordingPackageBuilder& RecordingPackageBuilder::name(std::string name) {
    name_ = std::move(name);
    return *this;
}

RecordingMetadata RecordingPackageBuilder::metadata() const {
    RecordingMetadata metadata;
    metadata.state = std::string(RecordingMetadata::stateComplete);
    const double screenMs = screen_ ? lengthMs(screen_->spec) : 0;
    if (screen_) {
        Recorder screen = recorder("screen", screenType_, screenMs, processStartMs, screen_->playlist);
        if (deviceAudio_) {
            RecorderSession audio(lengthMs(deviceAudio_->spec), processStartMs, processStartMs + screenMs);
            audio.outputFilename = deviceAudio_->playlist;
            screen.audioSessions = std::vector{audio};
        }
        metadata.recorders.push_back(std::move(screen));
    }
    const auto add = [&](const std::optional<Channel>& channel, const std::string& id, const std::string& type) {
        if (channel) {
            metadata.recorders.push_back(
                recorder(id, type, lengthMs(channel->spec), processStartMs + channel->offsetMs, channel->playlist));
        }
    };
    add(microphone_, "microphone", "microphone");
    add(systemAudio_, "system", "system-audio");
    add(camera_, "camera", "webcam");
    if (!clicks_.empty()) {
        Recorder input;
        input.id = "input";
        input.type = "input";
        RecorderSession session(screenMs, processStartMs, processStartMs + screenMs);
        session.mouseClicksFilename = std::string(clicksFile);
        input.sessions = std::vector{session};
        metadata.recorders.push_back(std::move(input));
    }
    return metadata;
}

std::filesystem::path RecordingPackageBuilder::build() const {
    const std::filesystem::path recording = path_ / "recording";
    std::filesystem::create_directories(recording);
    for (const auto* channel : {&screen_, &microphone_, &systemAudio_, &camera_, &deviceAudio_}) {
        if (*channel) {
            writeHLSChannel(recording, (*channel)->playlist, (*channel)->spec, options_);
        }
    }
    if (!clicks_.empty()) {
        std::vector<MouseEvent> events;
        for (const double time : clicks_) {
            events.emplace_back(std::string(MouseEvent::mouseDown), 100, 100, processStartMs + time);
            events.emplace_back(std::string(MouseEvent::mouseUp), 100, 100, processStartMs + time + 80);
        }
        std::ofstream(recording / clicksFile) << JSONTree::data(JSONTree::encode(events), false);
    }
    const RecordingMetadata recorded = metadata();
    std::ofstream(recording / "metadata.json") << JSONTree::data(JSONTree::encode(recorded), true);
    ProjectDocument::create(path_, name_, recorded, false);
    return path_;
}

}  // namespace tavrin::testing
