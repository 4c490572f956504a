#include "TavrinCore/AI/Tutorial/TutorialTakeFraming.h"

#include "TavrinCore/AI/AIProjectEdits.h"
#include "TavrinCore/AI/Tutorial/TutorialTimeline.h"
#include "TavrinCore/Capture/TakeFraming.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Motion/TakeWindows.h"

namespace tavrin::TutorialTakeFraming {

bool apply(const std::filesystem::path& package) {
    const std::optional<TutorialTimeline> timeline = TutorialTimeline::read(package);
    if (!timeline || timeline->stepFrames.empty()) {
        return false;
    }
    ProjectDocument document = ProjectDocument::open(package);
    if (document.scenes.empty()) {
        return false;
    }
    const std::optional<Size> size = AIProjectEdits::recordingSize(document);
    if (!size) {
        return false;
    }
    std::optional<std::vector<Rect>> windows;
    if (const std::optional<TakeWindows> track = TakeWindows::read(package)) {
        windows.emplace();
        for (const TakeWindows::Sample& sample : track->samples) {
            for (const TakeWindows::Window& window : sample.windows) {
                windows->push_back(window.frame());
            }
        }
    }
    std::vector<std::string> order;
    for (const TutorialStep& step : timeline->script.steps) {
        order.push_back(step.id);
    }
    std::map<std::string, TakeFraming::StepTime> times;
    for (const auto& [id, time] : timeline->stepTimes) {
        times[id] = {time.startMs, time.endMs};
    }
    const TakeFraming::Plan plan = TakeFraming::plan(times, timeline->stepFrames, order, *size,
                                                     document.recordingDurationMs(), windows, timeline->stepTargets);
    document.config.crop.rect01 = plan.crop;
    document.scenes.front().zooms = plan.zooms;
    document.save();
    return true;
}

}  // namespace tavrin::TutorialTakeFraming
