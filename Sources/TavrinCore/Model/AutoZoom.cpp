#include "TavrinCore/Model/AutoZoom.h"

#include <algorithm>
#include <cmath>

#include "TavrinCore/Foundation/ShortID.h"
#include "TavrinCore/Model/InputLog.h"
#include "TavrinCore/Model/MouseEvent.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Platform/FileSystem.h"
#include "TavrinCore/Platform/PackagePath.h"

namespace tavrin::AutoZoom {

std::vector<double> clickSourceTimes(const ProjectDocument& document) {
    const Recorder* input = document.recording().inputRecorder();
    if (input == nullptr || !input->sessions || input->sessions->empty()) {
        return {};
    }
    const auto& fileName = input->sessions->front().mouseClicksFilename;
    const RecorderSession* screen = document.displaySession();
    if (!fileName || screen == nullptr) {
        return {};
    }
    std::vector<MouseEvent> events;
    try {
        const auto file = PackagePath::resolveInside(document.recordingPath(), *fileName);
        events = InputLog::decode<MouseEvent>(FileSystem::read(file));
    } catch (const TavrinError&) {
        return {};
    }
    std::vector<double> times;
    for (const auto& event : events) {
        if (event.isClick()) {
            times.push_back(event.processTimeMs - screen->processTimeStartMs);
        }
    }
    return times;
}

std::vector<ZoomRange> defaultRanges(std::vector<double> clickSourceTimesMs, double durationMs,
                                     bool isExternalDevice, double zoom) {
    if (isExternalDevice) {
        return {};
    }
    std::sort(clickSourceTimesMs.begin(), clickSourceTimesMs.end());

    struct Span {
        double start;
        double end;
    };
    std::vector<Span> joined;
    for (const double time : clickSourceTimesMs) {
        if (!(time < durationMs - lastClickGuardMs)) {
            continue;
        }
        const double whole = std::floor(time);
        const Span span{std::max(earliestStartMs, whole - leadMs), std::min(whole + tailMs, durationMs - endGuardMs)};
        if (span.end <= span.start) {
            continue;  // a click logged long before the screen session began
        }
        if (!joined.empty() && span.start <= joined.back().end + fillGapMs) {
            joined.back().end = std::max(joined.back().end, span.end);
        } else {
            joined.push_back(span);
        }
    }

    std::vector<ZoomRange> ranges;
    ranges.reserve(joined.size());
    for (const auto& span : joined) {
        ZoomRange range;
        range.id = ShortID::make();
        range.zoom = zoom;
        range.type = std::string(ZoomRange::followClickGroupsType);
        range.manualTargetPoint = Point01{0.5, 0.5};
        range.isDisabled = false;
        range.sourceStartMs = std::floor(span.start);
        range.sourceEndMs = std::floor(span.end);
        range.hasInstantAnimation = false;
        range.presentation = std::string(ZoomRange::screenPresentation);
        range.loupeOptions = LoupeOptions::defaults();
        ranges.push_back(std::move(range));
    }
    return ranges;
}

std::vector<ZoomRange> defaultRanges(const ProjectDocument& document, double zoom) {
    return defaultRanges(clickSourceTimes(document), document.recordingDurationMs(),
                         document.recording().isExternalDevice(), zoom);
}

}  // namespace tavrin::AutoZoom
