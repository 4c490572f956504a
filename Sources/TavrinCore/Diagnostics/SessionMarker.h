#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// The record each run keeps while it runs, as "Sessions/<pid>.json" in the support folder, and removes when it
// quits normally. A marker left behind by a process that is gone shows a run that ended without quitting; it also
// names the package that run was recording, so that the take can be repaired.
class SessionMarker {
public:
    using Clock = std::chrono::system_clock;

    struct Contents {
        std::string version;
        std::string build;
        Clock::time_point started;
        std::int32_t pid = 0;
        // The path of the package being recorded; absent when no take was running.
        std::optional<std::string> recordingProject;

        // One compact JSON object; "started" in seconds since 2001-01-01 00:00:00 UTC, "recordingProject" left out
        // when absent.
        std::string encoded() const;
        // Requires "version", "build", "started" and "pid"; ignores other keys. Absent for anything else.
        static std::optional<Contents> decode(std::string_view bytes);

        bool operator==(const Contents&) const = default;
    };

    // What the system knows of a running process.
    struct RunningProcess {
        bool terminated = false;
        std::optional<Clock::time_point> launched;
    };
    // Looks up the process with an identifier; absent when there is none.
    using ProcessLookup = std::function<std::optional<RunningProcess>(std::int32_t pid)>;
    // From /proc: a zombie counts as terminated; the launch moment comes from the process's start time.
    static std::optional<RunningProcess> systemProcess(std::int32_t pid);

    // The run's marker in Diagnostics::supportFolder().
    static SessionMarker& shared();

    explicit SessionMarker(std::filesystem::path supportFolder, std::int32_t pid = currentPID(),
                           ProcessLookup lookup = systemProcess);

    // Deletes the earlier format's "session.json", judges every marker in "Sessions", writes this run's own and
    // gives the earlier runs that ended without quitting, newest first. Each of those markers is deleted, so a run
    // is reported once; undecodable ".json" files are deleted; other files are left alone.
    std::vector<Contents> begin();
    // Records the package being recorded (none when the take has ended) and rewrites the marker; nothing before
    // begin() or after end().
    void setRecording(const std::optional<std::filesystem::path>& package);
    // Forgets the marker and deletes its file; called when the application quits normally.
    void end();
    // Writes the current marker atomically; failures are ignored, as everywhere here.
    void write();

    std::filesystem::path url() const;
    std::optional<Contents> current() const;

    static std::int32_t currentPID();

private:
    void writeLocked();

    std::filesystem::path supportFolder_;
    std::int32_t pid_;
    ProcessLookup lookup_;
    mutable std::mutex mutex_;
    std::optional<Contents> current_;
};

}  // namespace tavrin
