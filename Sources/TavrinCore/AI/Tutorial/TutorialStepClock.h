#pragma once

#include <algorithm>
#include <map>
#include <string>

#include "TavrinCore/AI/Tutorial/TutorialTimeline.h"

namespace tavrin {

// Notes when each step of a take ran, in ms on the recording; a step run again after a release keeps its last run.
class TutorialStepClock {
public:
    void began(const std::string& id, double atMs) { started_[id] = std::max(atMs, 0.0); }
    void ended(const std::string& id, double atMs) {
        const auto it = started_.find(id);
        if (it == started_.end()) {
            return;
        }
        const double start = it->second;
        started_.erase(it);
        stepTimes_[id] = StepTime{start, std::max(start, atMs)};
    }
    const std::map<std::string, StepTime>& stepTimes() const { return stepTimes_; }

    bool operator==(const TutorialStepClock&) const = default;

private:
    std::map<std::string, StepTime> stepTimes_;
    std::map<std::string, double> started_;
};

}  // namespace tavrin
