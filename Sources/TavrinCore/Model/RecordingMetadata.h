#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Foundation/RectFields.h"

namespace tavrin {

// A captured rectangle in points of the global screen space (origin at the top left of the main display).
struct Bounds {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // The same numbers as a rectangle: no flipping, no scaling.
    Rect cgRect() const { return Rect(x, y, width, height); }

    // The fields of a recording rectangle, in points of the screen instead of recording pixels.
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        rectFields(self, visit);
    }
    TAVRIN_JSON_FIELDS(Bounds)

    bool operator==(const Bounds&) const = default;
};

// One recorded stretch of a channel.
struct RecorderSession {
    struct VideoSize {
        double width = 0;
        double height = 0;

        template <class Self, class Visit>
        static void forEachField(Self& self, Visit&& visit) {
            visit("width", self.width);
            visit("height", self.height);
        }
        TAVRIN_JSON_FIELDS(VideoSize)

        bool operator==(const VideoSize&) const = default;
    };

    double durationMs = 0;
    double processTimeStartMs = 0;
    double processTimeEndMs = 0;
    std::optional<double> unixStartMs;
    std::optional<double> unixEndMs;
    std::optional<std::string> outputFilename;
    std::optional<Bounds> bounds;
    std::optional<double> recordingScale;
    std::optional<double> displayRefreshRate;
    std::optional<std::string> colorSpace;
    std::optional<std::string> mouseMovesFilename;
    std::optional<std::string> mouseClicksFilename;
    std::optional<std::string> keyStrokesFilename;
    std::optional<VideoSize> videoSize;
    std::optional<std::string> videoOrientation;

    RecorderSession() = default;
    RecorderSession(double durationMs, double processTimeStartMs, double processTimeEndMs,
                    std::optional<double> unixStartMs = std::nullopt, std::optional<double> unixEndMs = std::nullopt,
                    std::optional<std::string> outputFilename = std::nullopt,
                    std::optional<Bounds> bounds = std::nullopt, std::optional<double> recordingScale = std::nullopt,
                    std::optional<double> displayRefreshRate = std::nullopt,
                    std::optional<std::string> mouseMovesFilename = std::nullopt,
                    std::optional<std::string> mouseClicksFilename = std::nullopt,
                    std::optional<std::string> keyStrokesFilename = std::nullopt);

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("durationMs", self.durationMs);
        visit("processTimeStartMs", self.processTimeStartMs);
        visit("processTimeEndMs", self.processTimeEndMs);
        visit("unixStartMs", self.unixStartMs);
        visit("unixEndMs", self.unixEndMs);
        visit("outputFilename", self.outputFilename);
        visit("bounds", self.bounds);
        visit("recordingScale", self.recordingScale);
        visit("displayRefreshRate", self.displayRefreshRate);
        visit("colorSpace", self.colorSpace);
        visit("mouseMovesFilename", self.mouseMovesFilename);
        visit("mouseClicksFilename", self.mouseClicksFilename);
        visit("keyStrokesFilename", self.keyStrokesFilename);
        visit("videoSize", self.videoSize);
        visit("videoOrientation", self.videoOrientation);
    }
    TAVRIN_JSON_FIELDS(RecorderSession)

    bool operator==(const RecorderSession&) const = default;
};

// One channel of a take; its role is its type.
struct Recorder {
    std::string id;
    std::string type;
    std::optional<std::vector<RecorderSession>> sessions;
    std::optional<std::vector<RecorderSession>> audioSessions;
    std::optional<std::string> cursorImagesFolder;
    std::optional<std::string> cursorsInfoFile;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("type", self.type);
        visit("sessions", self.sessions);
        visit("audioSessions", self.audioSessions);
        visit("cursorImagesFolder", self.cursorImagesFolder);
        visit("cursorsInfoFile", self.cursorsInfoFile);
    }
    TAVRIN_JSON_FIELDS(Recorder)

    bool operator==(const Recorder&) const = default;
};

// The decoded recording/metadata.json of a package: its recorders and the timing of the take.
struct RecordingMetadata {
    std::vector<Recorder> recorders;
    std::optional<std::vector<RecorderSession>> sessions;
    std::optional<std::string> state;
    std::optional<std::string> ruvozizazureVersion;

    static constexpr std::string_view fileName = "metadata.json";
    static constexpr std::string_view stateRecording = "recording";
    static constexpr std::string_view stateComplete = "complete";

    // The first recorder, in file order, whose type is one of the given texts.
    const Recorder* recorderOfType(std::initializer_list<std::string_view> types) const;

    const Recorder* displayRecorder() const;
    const Recorder* microphoneRecorder() const;
    const Recorder* systemAudioRecorder() const;
    const Recorder* webcamRecorder() const;
    const Recorder* inputRecorder() const;
    const Recorder* cursorRecorder() const;
    // There is a screen recorder and it records a connected device.
    bool isExternalDevice() const;

    // Decodes the bytes of the file; a parse or decoding error is thrown whole, with no partial value.
    static RecordingMetadata fromData(std::string_view bytes);

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("recorders", self.recorders);
        visit("sessions", self.sessions);
        visit("state", self.state);
        visit("ruvozizazureVersion", self.ruvozizazureVersion);
    }
    TAVRIN_JSON_FIELDS(RecordingMetadata)

    bool operator==(const RecordingMetadata&) const = default;
};

}  // namespace tavrin
