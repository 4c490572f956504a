#include "TavrinCore/Diagnostics/CrashReporter.h"

#include <system_error>

#include "TavrinCore/Capture/RecordingRecovery.h"
#include "TavrinCore/Diagnostics/CrashLogLocator.h"
#include "TavrinCore/Diagnostics/Diagnostics.h"
#include "TavrinCore/Diagnostics/DiagnosticsLog.h"

namespace tavrin {

namespace {

namespace fs = std::filesystem;

std::string outcomeText(const RecordingRecovery::Outcome& outcome) {
    switch (outcome.kind) {
        case RecordingRecovery::Outcome::Kind::recovered:
            return "recovered(durationMs: " + std::to_string(outcome.durationMs) + ")";
        case RecordingRecovery::Outcome::Kind::alreadyComplete:
            return "alreadyComplete";
        case RecordingRecovery::Outcome::Kind::unrecoverable:
            break;
    }
    return "unrecoverable";
}

// Sleeps, or returns false at once when a stop is requested.
bool pause(std::stop_token stop, std::chrono::milliseconds duration) {
    std::mutex mutex;
    std::condition_variable_any condition;
    std::unique_lock lock(mutex);
    return !condition.wait_for(lock, stop, duration, [] { return false; }) && !stop.stop_requested();
}

}  // namespace

CrashReporter::Settings CrashReporter::Settings::standard(bool reportsSuppressed) {
    Settings settings;
    settings.reportsFolder = CrashLogLocator::defaultFolder();
    settings.executable = Diagnostics::executableName();
    settings.reportsSuppressed = reportsSuppressed;
    return settings;
}

CrashReporter::CrashReporter(SessionMarker& marker, Settings settings, Offer offer)
    : marker_(marker), settings_(std::move(settings)), offer_(std::move(offer)) {}

CrashReporter::~CrashReporter() {
    offering_.request_stop();
    wait();
}

std::vector<SessionMarker::Contents> CrashReporter::start() {
    std::vector<SessionMarker::Contents> runs = marker_.begin();
    if (runs.empty()) {
        return runs;
    }
    std::vector<std::string> recording;
    for (const SessionMarker::Contents& run : runs) {
        qCCritical(appLog, "Run %s (pid %d) ended without quitting", run.version.c_str(), run.pid);
        if (run.recordingProject) {
            recording.push_back(*run.recordingProject);
        }
    }
    if (!recording.empty()) {
        recovery_ = std::jthread([recording] { recoverRecordings(recording); });
    }
    if (!settings_.reportsSuppressed) {
        offering_ = std::jthread([this, runs](std::stop_token stop) { offerLoop(stop, runs); });
    }
    return runs;
}

void CrashReporter::wait() {
    if (recovery_.joinable()) {
        recovery_.join();
    }
    if (offering_.joinable()) {
        offering_.join();
    }
}

void CrashReporter::recoverRecordings(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const fs::path package(path);
        std::error_code error;
        if (!fs::exists(package, error)) {
            continue;
        }
        const std::string name = package.filename().string();
        try {
            const RecordingRecovery::Outcome outcome = RecordingRecovery::recover(package);
            qCInfo(recordingLog, "Interrupted recording %s: %s", name.c_str(), outcomeText(outcome).c_str());
        } catch (const std::exception& failure) {
            qCCritical(recordingLog, "Couldn’t recover %s: %s", name.c_str(), failure.what());
        }
    }
}

std::optional<SessionMarker::Contents> CrashReporter::runWithReport(const std::vector<SessionMarker::Contents>& runs,
                                                                    const std::string& executable,
                                                                    const fs::path& folder) {
    for (const SessionMarker::Contents& run : runs) {
        if (!CrashLogLocator::logs(run.pid, executable, run.started, folder).empty()) {
            return run;
        }
    }
    return std::nullopt;
}

void CrashReporter::offerLoop(std::stop_token stop, std::vector<SessionMarker::Contents> runs) {
    if (!pause(stop, settings_.firstLook)) {
        return;
    }
    for (int look = 1;; ++look) {
        if (auto run = runWithReport(runs, settings_.executable, settings_.reportsFolder)) {
            offer_(*run);
            return;
        }
        if (look >= settings_.looks) {
            break;
        }
        if (!pause(stop, settings_.lookInterval)) {
            return;
        }
    }
    for (const SessionMarker::Contents& run : runs) {
        if (run.recordingProject) {
            offer_(run);
            return;
        }
    }
}

}  // namespace tavrin
