#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <vector>

#include "TavrinCore/Foundation/AffineTransform.h"
#include "TavrinCore/Model/MouseEvent.h"
#include "TavrinCore/Model/RecordingMetadata.h"
#include "TavrinCore/Motion/CursorEvent.h"

namespace tavrin {

// The pointer and keyboard input of a recording on one time axis (a paused and resumed take laid end to end):
// the raw material of the cursor motion.
struct CursorInput {
    struct Keystroke {
        double t = 0;
        bool isDown = false;  // a "keyDown" record; every other type is a release
        bool operator==(const Keystroke&) const = default;
    };

    std::vector<CursorEvent> events;  // thinned moves and all clicks in time order (a click before a move at one time)
    std::vector<CursorEvent> clicks;  // the click records as logged, in time order
    std::vector<Keystroke> keystrokes;  // in log order, session after session
    // Records left out because their time or position is not a finite number.
    std::size_t skippedRecords = 0;

    CursorInput() = default;
    CursorInput(std::vector<CursorEvent> events, std::vector<CursorEvent> clicks, std::vector<Keystroke> keystrokes)
        : events(std::move(events)), clicks(std::move(clicks)), keystrokes(std::move(keystrokes)) {}

    // Reads the logs named by the sessions of the "input" recorder from the package's recording folder. Never
    // fails: a log that is missing or cannot be read or decoded contributes nothing.
    static CursorInput load(const std::filesystem::path& recordingFolder, const RecordingMetadata& metadata);

    // Moves thinned to about one per display frame (floor(1000 ÷ fps) ms) and at least `distance` apart; a
    // change of cursor id is always kept.
    static std::vector<MouseEvent> thinMoves(std::span<const MouseEvent> moves, double fps, double distance);
    // Both lists ordered by time (stable) and merged, a click before a move at the same time.
    static std::vector<CursorEvent> merge(std::vector<CursorEvent> clicks, std::vector<CursorEvent> moves);

    // This input with another recording's input folded in: its times shifted by timeOffsetMs and its positions
    // mapped by the transform.
    CursorInput appending(const CursorInput& other, double timeOffsetMs, const AffineTransform& transform) const;

    bool operator==(const CursorInput&) const = default;
};

}  // namespace tavrin
