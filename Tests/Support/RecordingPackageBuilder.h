#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Support/MovieBuilder.h"
#include "TavrinCore/Model/RecordingMetadata.h"

namespace tavrin::testing {

// Builds a whole project package the way a finished take leaves it: each recorded channel as an HLS playlist of
// fragmented-MP4 segments in recording/ (named as the recording engine names them), recording/metadata.json
// listing the recorders, an optional mouse-clicks log, and the project files written by ProjectDocument::create.
class RecordingPackageBuilder {
public:
    // The screen session starts at this time on the recording process's clock.
    static constexpr double processStartMs = 10'000;

    explicit RecordingPackageBuilder(std::filesystem::path path) : path_(std::move(path)) {}

    // The screen channel, channel-1-display-0.m3u8; the recorder's type may be "window", "area" or
    // "externalDevice" too.
    RecordingPackageBuilder& screen(MovieSpec spec, std::string type = "display");
    // channel-2-microphone-0.m3u8, starting `offsetMs` after the screen (also in its timestamps, as audio
    // channels share the screen's time line).
    RecordingPackageBuilder& microphone(MovieSpec spec, double offsetMs = 0);
    // channel-3-system-audio-0.m3u8 under the recorder type "system-audio".
    RecordingPackageBuilder& systemAudio(MovieSpec spec, double offsetMs = 0);
    // channel-4-webcam-0.m3u8, starting `offsetMs` after the screen; the camera's file has its own time line,
    // placed through the metadata.
    RecordingPackageBuilder& camera(MovieSpec spec, double offsetMs = 0);
    // The device's own audio (an "externalDevice" screen's audio session).
    RecordingPackageBuilder& deviceAudio(MovieSpec spec);
    // A mouseDown and a mouseUp 80 ms later at each source time, in an input recorder's clicks log.
    RecordingPackageBuilder& clicksAt(std::vector<double> sourceTimesMs);
    RecordingPackageBuilder& segments(HLSOptions options);
    RecordingPackageBuilder& name(std::string name);

    RecordingMetadata metadata() const;
    // Writes the package and gives its folder.
    std::filesystem::path build() const;

private:
    struct Channel {
        std::string playlist;
        MovieSpec spec;
        double offsetMs = 0;
    };

    std::filesystem::path path_;
    std::string name_ = "Demo";
    std::string screenType_ = "display";
    std::optional<Channel> screen_;
    std::optional<Channel> microphone_;
    std::optional<Channel> systemAudio_;
    std::optional<Channel> camera_;
    std::optional<Channel> deviceAudio_;
    std::vector<double> clicks_;
    HLSOptions options_;
};

}  // namespace tavrin::testing
