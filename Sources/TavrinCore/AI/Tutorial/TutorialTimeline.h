#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "TavrinCore/AI/TutorialScript.h"
#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/JSONTree.h"

namespace tavrin {

// When a step ran, in ms on the recording's time line.
struct StepTime {
    double startMs = 0;
    double endMs = 0;
    bool operator==(const StepTime&) const = default;
};

// What a tutorial take did, kept in its package as "tutorial.json": the script as performed, when each step ran and
// where each step's window and target were. Rectangles are in recording points (from the recorded display's
// top-left corner, y down).
struct TutorialTimeline {
    static constexpr std::string_view fileName = "tutorial.json";
    static constexpr std::int64_t version = 1;

    TutorialScript script;
    std::map<std::string, StepTime> stepTimes;
    std::map<std::string, Rect> stepFrames;
    std::map<std::string, Rect> stepTargets;

    static std::filesystem::path url(const std::filesystem::path& package);
    // Replaces the package's file atomically; throws the writer's or the file system's error.
    void write(const std::filesystem::path& package) const;
    // Absent when the file is missing, unreadable, of another version or not of this form.
    static std::optional<TutorialTimeline> read(const std::filesystem::path& package);

    // The form without a version used inside other documents: "script", "stepTimes", "stepFrames", "stepTargets".
    static TutorialTimeline decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    bool operator==(const TutorialTimeline&) const = default;
};

}  // namespace tavrin
