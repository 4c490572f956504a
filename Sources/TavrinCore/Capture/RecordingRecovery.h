#pragma once

#include <filesystem>
#include <optional>

namespace tavrin {

// Repairs the package of a take that ended without a stop (a crash, a kill, a power loss): the playable length
// is what the screen channel's playlist lists, every session of the metadata is cut to it, the metadata is
// marked complete, every playlist gets its end marker, and the project files are made when there are none.
namespace RecordingRecovery {

struct Outcome {
    enum class Kind { recovered, alreadyComplete, unrecoverable };

    Kind kind = Kind::unrecoverable;
    // The playable length of the take, for `recovered`.
    double durationMs = 0;

    static Outcome recovered(double durationMs) { return {Kind::recovered, durationMs}; }
    static Outcome alreadyComplete() { return {Kind::alreadyComplete, 0}; }
    static Outcome unrecoverable() { return {Kind::unrecoverable, 0}; }

    bool operator==(const Outcome&) const = default;
};

// `unrecoverable` leaves the package as it was. Throws, passing the step's error on, when the repaired metadata
// can't be written or the project can't be made; what was done stays, and a later call goes on from there.
// Must not run while a recorder writes the package.
Outcome recover(const std::filesystem::path& package);

// The sum of a playlist's segment durations in ms; absent when it can't be read as UTF-8 or lists no duration
// that reads as a number.
std::optional<double> playlistDurationMs(const std::filesystem::path& playlist);

}  // namespace RecordingRecovery

}  // namespace tavrin
