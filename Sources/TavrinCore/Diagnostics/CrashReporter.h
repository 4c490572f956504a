#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TavrinCore/Diagnostics/SessionMarker.h"

namespace tavrin {

// Runs once at launch: finds the earlier runs that ended without quitting, repairs the takes they were recording
// and offers a crash report for one of them.
class CrashReporter {
public:
    // Called at most once, on the reporter's own thread, with the run whose crash report the user is offered.
    using Offer = std::function<void(const SessionMarker::Contents& run)>;

    struct Settings {
        std::filesystem::path reportsFolder;  // CrashLogLocator::defaultFolder()
        std::string executable;               // Diagnostics::executableName()
        // "crashReportsSuppressed": the takes are still repaired, but nothing is offered.
        bool reportsSuppressed = false;
        // The look-ups for a crash report: the first this long after start, then one every `lookInterval`.
        std::chrono::milliseconds firstLook{1500};
        std::chrono::milliseconds lookInterval{1000};
        int looks = 5;

        static Settings standard(bool reportsSuppressed);
    };

    CrashReporter(SessionMarker& marker, Settings settings, Offer offer);
    // Stops waiting to offer and waits for a repair under way.
    ~CrashReporter();
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    // Begins the marker; when earlier runs ended without quitting, logs each, repairs in the background the packages
    // they were recording, and looks for their crash reports: the first run (newest first) with a report is offered;
    // when none turns up after the last look-up, the first run that was recording is; otherwise nothing. Gives the
    // runs that ended without quitting.
    std::vector<SessionMarker::Contents> start();
    // Waits until the repairs and the offer are done.
    void wait();

    // Repairs each package that still exists, logging the outcome or the error; never throws.
    static void recoverRecordings(const std::vector<std::string>& paths);
    // The first run, in order, that left a crash report in the folder.
    static std::optional<SessionMarker::Contents> runWithReport(const std::vector<SessionMarker::Contents>& runs,
                                                                const std::string& executable,
                                                                const std::filesystem::path& folder);

private:
    void offerLoop(std::stop_token stop, std::vector<SessionMarker::Contents> runs);

    SessionMarker& marker_;
    Settings settings_;
    Offer offer_;
    std::jthread recovery_;
    std::jthread offering_;
};

}  // namespace tavrin
