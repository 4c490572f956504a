#include <algorithm>
#include <set>

#include "TavrinCore/Assets/CursorSets.h"
#include "TavrinCore/Model/RecordingLogs.h"
#include "TavrinCore/Session/RenderSession.h"

namespace tavrin {

namespace {

// The set's id and its variant map, for telling whether the lookup must be rebuilt.
std::string cursorSetKey(const CursorSet& set) {
    std::string key = set.id + "|{";
    if (set.variants) {
        for (const auto& [type, variant] : *set.variants) {
            // Lengths first, so that no text inside a name can make two maps print alike.
            key += std::to_string(type.size()) + ":" + type + std::to_string(variant.size()) + ":" + variant;
        }
    }
    return key + "}";
}

}  // namespace

// --- Added recordings

const std::vector<RenderSession::AddedInput>& RenderSession::addedInputs() {
    std::call_once(addedInputsOnce_, [this] {
        for (const ClipSource& source : doc_->sources) {
            if (source.kind != ClipSource::Kind::recording) {
                continue;
            }
            const auto entry = media_.sources.find(source.id);
            const SourceMedia::Recording* recording =
                entry == media_.sources.end() ? nullptr : entry->second.recording();
            if (!recording || !recording->document || !recording->media || recording->document->isExternalDevice) {
                continue;
            }
            const ProjectSnapshot& snapshot = *recording->document;
            addedInputs_.push_back({source, recording->document, recording->media,
                                    source.crop.value_or(recording->crop01),
                                    CursorInput::load(snapshot.recordingPath, snapshot.recording),
                                    RecordingLogs::mouseEvents(snapshot.recordingPath, snapshot.recording)});
        }
    });
    return addedInputs_;
}

CursorInput RenderSession::mergedCursorInput() {
    CursorInput merged = cursorInput();
    for (const AddedInput& added : addedInputs()) {
        merged = merged.appending(added.cursor, added.source.baseMs, toHost(added));
    }
    return merged;
}

std::vector<MouseEvent> RenderSession::addedMouseEvents() {
    std::vector<MouseEvent> events;
    const RecorderSession* display = doc_->displaySession();
    const double hostStart = display ? display->processTimeStartMs : 0;
    for (const AddedInput& added : addedInputs()) {
        const AffineTransform transform = toHost(added);
        const Recorder* screen = added.snapshot->recording.displayRecorder();
        const double addedStart =
            screen && screen->sessions && !screen->sessions->empty() ? screen->sessions->front().processTimeStartMs : 0;
        for (MouseEvent event : added.mouse) {
            const Point p = transform.apply(Point{event.x, event.y});
            event.x = p.x;
            event.y = p.y;
            event.processTimeMs = event.processTimeMs - addedStart + (added.source.baseMs + hostStart);
            events.push_back(std::move(event));
        }
    }
    return events;
}

// --- Cursor products

void RenderSession::buildCursor(Tracks& tracks) {
    const ProjectConfig drawn = config();
    const CursorSet& set = drawn.cursor.set;
    const std::string setKey = cursorSetKey(set);
    if (!tracks.cursorLookup || setKey != lookupKey_) {
        CursorLookup::Inputs lookup;
        lookup.setID = set.id;
        lookup.variants = set.variants;
        if (!cursorInfos_.empty()) {
            for (const auto& [id, info] : cursorInfos_) {
                lookup.recordedIDs.push_back(id);
            }
        } else {
            std::set<std::string> ids;
            for (const CursorEvent& event : cursorInput().events) {
                ids.insert(event.cursorId);
            }
            lookup.recordedIDs.assign(ids.begin(), ids.end());
        }
        lookup.recordingDir = doc_->recordingPath();
        lookup.infos = cursorInfos_;
        lookup.typeName = [](std::string_view id) { return std::string(CursorMotion::typeName(id)); };
        tracks.cursorLookup = std::make_shared<const CursorLookup>(lookup, CursorSets::shared());
        lookupKey_ = setKey;
    }

    const Rect capture = hostCaptureRect(recordingSize());
    const Rect01& crop = drawn.crop.rect01;
    CursorMotion::Inputs inputs;
    inputs.input = addedInputs().empty() ? cursorInput() : mergedCursorInput();
    inputs.cropOrigin = {capture.minX() + crop.x * capture.width(), capture.minY() + crop.y * capture.height()};
    inputs.cropSize = {crop.width * capture.width(), crop.height * capture.height()};
    inputs.cursor = drawn.cursor;
    inputs.mouseSpring = drawn.animations.mouseMovementSpring.value;
    inputs.motionBlurAmount = drawn.animations.motionBlurAmount;
    inputs.slices = scene().slices;
    inputs.timeline = *tracks.timeline;
    inputs.drawsCursor =
        !tracks.cursorLookup->isEmpty() && !cursorInput().events.empty() && !doc_->recording().isExternalDevice();
    inputs.fps = 60;
    tracks.cursorMotion = std::make_shared<const CursorMotion>(std::move(inputs));

    const RecorderSession* display = doc_->displaySession();
    const double hostStart = display ? display->processTimeStartMs : 0;
    const Rect area = hostCaptureRect(media_.videoSize);
    tracks.addedClicks.clear();
    for (const MouseEvent& event : addedMouseEvents()) {
        if (event.isClick()) {
            tracks.addedClicks.push_back({event.processTimeMs - hostStart,
                                          {(event.x - area.minX()) / std::max(1.0, area.width()),
                                           (event.y - area.minY()) / std::max(1.0, area.height())}});
        }
    }
}

}  // namespace tavrin
