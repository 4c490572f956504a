#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/AI/DemoDraft.h"
#include "TavrinCore/AI/ScreenSnapshot.h"
#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// A window that can be recorded; positions in screen points from the top-left of the main display.
struct AIWindow {
    std::uint32_t id = 0;
    std::string app;
    std::string title;
    double x = 0, y = 0, width = 0, height = 0;
    std::optional<std::string> note;  // only for windows of Tavrin itself or another copy of it

    static constexpr bool jsonNullNamesType = true;
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("app", self.app);
        visit("title", self.title);
        visit("x", self.x);
        visit("y", self.y);
        visit("width", self.width);
        visit("height", self.height);
        visit("note", self.note);
    }
    TAVRIN_JSON_FIELDS(AIWindow)
    bool operator==(const AIWindow&) const = default;
};

struct AIDisplay {
    std::uint32_t id = 0;
    std::string name;
    bool main = false;
    double x = 0, y = 0, width = 0, height = 0;

    static constexpr bool jsonNullNamesType = true;
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("name", self.name);
        visit("main", self.main);
        visit("x", self.x);
        visit("y", self.y);
        visit("width", self.width);
        visit("height", self.height);
    }
    TAVRIN_JSON_FIELDS(AIDisplay)
    bool operator==(const AIDisplay&) const = default;
};

// The application's state as the status request reports it.
struct AIStatus {
    bool recording = false;
    std::optional<double> recordingSeconds;
    bool screenRecordingAllowed = false;
    bool accessibilityAllowed = false;
    std::string version;
    std::optional<bool> askBeforeEachRun;

    static constexpr bool jsonNullNamesType = true;
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("recording", self.recording);
        visit("recordingSeconds", self.recordingSeconds);
        visit("screenRecordingAllowed", self.screenRecordingAllowed);
        visit("accessibilityAllowed", self.accessibilityAllowed);
        visit("version", self.version);
        visit("askBeforeEachRun", self.askBeforeEachRun);
    }
    TAVRIN_JSON_FIELDS(AIStatus)
    bool operator==(const AIStatus&) const = default;
};

// One screenshot a guide run kept: the exported image and its editable screenshot package.
struct GuideShot {
    std::string path;
    std::string shotPath;

    static constexpr bool jsonNullNamesType = true;
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("path", self.path);
        visit("shotPath", self.shotPath);
    }
    TAVRIN_JSON_FIELDS(GuideShot)
    bool operator==(const GuideShot&) const = default;
};

// The application's answer to one control request: a required ok and the optional members that belong to the
// request being answered; absent members are left out of the JSON.
struct AIControlReply {
    bool ok = false;
    std::optional<std::string> message;
    std::optional<std::string> projectPath;
    std::optional<std::vector<AIWindow>> windows;
    std::optional<std::vector<AIDisplay>> displays;
    std::optional<AIStatus> status;
    std::optional<std::string> session;
    std::optional<ScreenSnapshot> screen;
    std::optional<std::string> screenshotPath;
    std::optional<std::string> step;
    std::optional<std::string> sessionPhase;
    std::optional<DemoDraft> draft;
    std::optional<std::string> imagePath;
    std::optional<std::string> shotPath;
    std::optional<std::vector<std::string>> notes;
    std::optional<std::vector<GuideShot>> guideShots;
    std::optional<std::vector<std::int64_t>> pixelSize;
    std::optional<bool> guide;
    std::optional<bool> approvalSkipped;
    std::optional<std::string> linkURL;
    std::optional<double> durationMs;

    // ok false, the message, nothing else.
    static AIControlReply failure(std::string message);

    static constexpr bool jsonNullNamesType = true;
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("ok", self.ok);
        visit("message", self.message);
        visit("projectPath", self.projectPath);
        visit("windows", self.windows);
        visit("displays", self.displays);
        visit("status", self.status);
        visit("session", self.session);
        visit("screen", self.screen);
        visit("screenshotPath", self.screenshotPath);
        visit("step", self.step);
        visit("sessionPhase", self.sessionPhase);
        visit("draft", self.draft);
        visit("imagePath", self.imagePath);
        visit("shotPath", self.shotPath);
        visit("notes", self.notes);
        visit("guideShots", self.guideShots);
        visit("pixelSize", self.pixelSize);
        visit("guide", self.guide);
        visit("approvalSkipped", self.approvalSkipped);
        visit("linkURL", self.linkURL);
        visit("durationMs", self.durationMs);
    }
    TAVRIN_JSON_FIELDS(AIControlReply)
    bool operator==(const AIControlReply&) const = default;
};

}  // namespace tavrin
