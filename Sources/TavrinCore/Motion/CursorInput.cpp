#include "TavrinCore/Motion/CursorInput.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "TavrinCore/Model/KeyEvent.h"
#include "TavrinCore/Model/RecordingLogs.h"
#include "TavrinCore/Motion/MotionEvents.h"

namespace tavrin {

namespace {

constexpr double defaultRefreshRate = 60;

bool byTime(const CursorEvent& a, const CursorEvent& b) {
    return MotionEvents::timeKey(a.t) < MotionEvents::timeKey(b.t);
}

// The records of one log; empty when the log is missing, unreadable, not an array of such records, or named
// outside the recording folder.
template <class Record>
std::vector<Record> readLog(const std::filesystem::path& folder, const std::optional<std::string>& name) {
    return RecordingLogs::readLog<Record>(folder, name).value_or(std::vector<Record>{});
}

double refreshRateOf(const RecordingMetadata& metadata) {
    const Recorder* screen = metadata.displayRecorder();
    if (screen == nullptr || !screen->sessions || screen->sessions->empty()) {
        return defaultRefreshRate;
    }
    const double rate = screen->sessions->front().displayRefreshRate.value_or(defaultRefreshRate);
    // A rate of 0 would thin every move away; such a value is no rate at all.
    return std::isfinite(rate) && rate > 0 ? rate : defaultRefreshRate;
}

const std::vector<RecorderSession>& timingSessions(const RecordingMetadata& metadata, const Recorder& input) {
    if (metadata.sessions) {
        return *metadata.sessions;
    }
    if (const Recorder* screen = metadata.displayRecorder(); screen != nullptr && screen->sessions) {
        return *screen->sessions;
    }
    return *input.sessions;
}

// Appends the records as events at t = processTimeMs − origin; returns how many were not finite.
std::size_t appendEvents(std::vector<CursorEvent>& into, std::span<const MouseEvent> records, double origin) {
    std::size_t skipped = 0;
    for (const MouseEvent& record : records) {
        const double t = record.processTimeMs - origin;
        if (!std::isfinite(t) || !std::isfinite(record.x) || !std::isfinite(record.y)) {
            ++skipped;
            continue;
        }
        into.push_back({t, record.x, record.y, record.type, std::string(record.cursorIdOrDefault())});
    }
    return skipped;
}

CursorEvent moved(const CursorEvent& event, double offsetMs, const AffineTransform& transform) {
    const Point p = transform.apply(Point{event.x, event.y});
    return {event.t + offsetMs, p.x, p.y, event.type, event.cursorId};
}

}  // namespace

CursorInput CursorInput::load(const std::filesystem::path& recordingFolder, const RecordingMetadata& metadata) {
    const Recorder* input = metadata.inputRecorder();
    if (input == nullptr || !input->sessions || input->sessions->empty()) {
        return {};
    }
    const std::vector<RecorderSession>& timing = timingSessions(metadata, *input);
    const double refreshRate = refreshRateOf(metadata);

    CursorInput result;
    std::vector<CursorEvent> clicks;
    std::vector<CursorEvent> moves;
    double elapsedMs = 0;  // the durations of the sessions before this one
    for (std::size_t b = 0; b < input->sessions->size(); ++b) {
        const RecorderSession& session = (*input->sessions)[b];
        const RecorderSession& clock = timing.size() > b ? timing[b] : session;
        const double origin = clock.processTimeStartMs - elapsedMs;

        result.skippedRecords +=
            appendEvents(clicks, readLog<MouseEvent>(recordingFolder, session.mouseClicksFilename), origin);
        const auto logged = readLog<MouseEvent>(recordingFolder, session.mouseMovesFilename);
        result.skippedRecords += appendEvents(moves, thinMoves(logged, refreshRate, 1), origin);
        for (const KeyEvent& key : readLog<KeyEvent>(recordingFolder, session.keyStrokesFilename)) {
            const double t = key.processTimeMs - origin;
            if (!std::isfinite(t)) {
                ++result.skippedRecords;
                continue;
            }
            result.keystrokes.push_back({t, key.isPress()});
        }
        elapsedMs += clock.durationMs;
    }
    std::stable_sort(clicks.begin(), clicks.end(), byTime);
    result.events = merge(clicks, std::move(moves));
    result.clicks = std::move(clicks);
    return result;
}

std::vector<MouseEvent> CursorInput::thinMoves(std::span<const MouseEvent> moves, double fps, double distance) {
    const double minGap = std::floor(1000 / fps);
    std::vector<MouseEvent> kept;
    const MouseEvent* last = nullptr;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const MouseEvent& record = moves[i];
        const bool isFinal = i + 1 == moves.size();
        bool keep = false;
        if (last == nullptr || record.cursorId.value_or("") != last->cursorId.value_or("")) {
            keep = true;
        } else if (!isFinal && moves[i + 1].processTimeMs - last->processTimeMs < minGap) {
            keep = false;  // the latest record before the frame gap closes survives
        } else {
            keep = std::hypot(record.x - last->x, record.y - last->y) >= distance;
        }
        if (keep) {
            kept.push_back(record);
            last = &record;
        }
    }
    return kept;
}

std::vector<CursorEvent> CursorInput::merge(std::vector<CursorEvent> clicks, std::vector<CursorEvent> moves) {
    std::stable_sort(clicks.begin(), clicks.end(), byTime);
    std::stable_sort(moves.begin(), moves.end(), byTime);
    std::vector<CursorEvent> merged;
    merged.reserve(clicks.size() + moves.size());
    std::size_t m = 0;
    for (CursorEvent& click : clicks) {
        while (m < moves.size() && byTime(moves[m], click)) {
            merged.push_back(std::move(moves[m++]));
        }
        merged.push_back(std::move(click));
    }
    for (; m < moves.size(); ++m) {
        merged.push_back(std::move(moves[m]));
    }
    return merged;
}

CursorInput CursorInput::appending(const CursorInput& other, double timeOffsetMs,
                                   const AffineTransform& transform) const {
    std::vector<CursorEvent> allClicks = clicks;
    for (const CursorEvent& click : other.clicks) {
        allClicks.push_back(moved(click, timeOffsetMs, transform));
    }
    std::stable_sort(allClicks.begin(), allClicks.end(), byTime);

    std::vector<CursorEvent> moves;
    for (const CursorEvent& event : events) {
        if (!MotionEvents::isClick(event)) {
            moves.push_back(event);
        }
    }
    for (const CursorEvent& event : other.events) {
        if (!MotionEvents::isClick(event)) {
            moves.push_back(moved(event, timeOffsetMs, transform));
        }
    }

    CursorInput result;
    result.events = merge(allClicks, std::move(moves));
    result.clicks = std::move(allClicks);
    result.keystrokes = keystrokes;
    for (const Keystroke& key : other.keystrokes) {
        result.keystrokes.push_back({key.t + timeOffsetMs, key.isDown});
    }
    std::stable_sort(result.keystrokes.begin(), result.keystrokes.end(),
                     [](const Keystroke& a, const Keystroke& b) {
                         return MotionEvents::timeKey(a.t) < MotionEvents::timeKey(b.t);
                     });
    result.skippedRecords = skippedRecords + other.skippedRecords;
    return result;
}

}  // namespace tavrin
