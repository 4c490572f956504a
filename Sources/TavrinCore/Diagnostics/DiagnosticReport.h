#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Diagnostics/SessionMarker.h"
#include "TavrinCore/Diagnostics/SystemCrashReport.h"

namespace tavrin {

// A folder of plain-text files attached to feedback or a crash report: "system.txt", the crashed run's crash
// reports (redacted) and "log.txt", the recent lines of Tavrin's log (redacted too).
struct DiagnosticReport {
    std::filesystem::path folder;
    // "system.txt", then one file per crash report, then "log.txt" when the log had lines.
    std::vector<std::filesystem::path> files;
    // The exception of the first crash report that reads (once redacted), with the first frame of Tavrin's own
    // executable.
    std::optional<std::string> headline;

    // The log is cut to its last this many bytes.
    static constexpr std::size_t logBytes = 2'000'000;

    // Where collection reads from and writes to.
    struct Sources {
        std::filesystem::path supportFolder;  // Diagnostics::supportFolder(): the reports go to its "Reports"
        std::filesystem::path crashReports;   // CrashLogLocator::defaultFolder()
        std::filesystem::path logs;           // LogFile::defaultFolder()
        std::string executable;               // Diagnostics::executableName()
        SystemCrashReport::PrivateNames names;

        static Sources standard();
    };

    // Builds a new report folder, "Reports/Crash <time>" for a crashed run or "Reports/Feedback <time>". Never
    // fails: what can't be read or written is left out. Does file work; run it off the main thread.
    static DiagnosticReport collect(const std::optional<SessionMarker::Contents>& crashedRun,
                                    const Sources& sources = Sources::standard(),
                                    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

    // "Tavrin <version> (<build>)", the system summary and, for a crashed run, "Crashed run: ..." and, when it was
    // recording, "A recording was in progress"; each line ends in a line feed.
    static std::string systemInfo(const std::optional<SessionMarker::Contents>& crashedRun);

    // Writes the log's lines since the moment, redacted, at most the last logBytes of them; false when there were
    // none or the write failed.
    static bool writeLog(std::chrono::system_clock::time_point since, const std::filesystem::path& to,
                         const std::filesystem::path& logs, const SystemCrashReport::PrivateNames& names);

    // "Crash 2025-06-01T101530" or "Feedback 2025-06-01T101530", the moment in UTC.
    static std::string folderName(bool crash, std::chrono::system_clock::time_point now);
};

}  // namespace tavrin
