#include "TavrinCore/Diagnostics/DiagnosticReport.h"

#include <system_error>

#include "TavrinCore/Diagnostics/CrashLogLocator.h"
#include "TavrinCore/Diagnostics/Diagnostics.h"
#include "TavrinCore/Foundation/ISODate.h"
#include "TavrinCore/Foundation/JSONText.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Platform/LogFile.h"

namespace tavrin {

namespace {

namespace fs = std::filesystem;

void writeIgnoringFailure(const fs::path& to, std::string_view text) {
    try {
        AtomicFile::write(to, text);
    } catch (const std::exception&) {
    }
}

std::optional<std::string> headlineOf(const std::string& text, const std::string& executable) {
    try {
        const SystemCrashReport report(text);
        std::string headline = report.exception;
        const std::string prefix = executable + "  ";
        for (const std::string& frame : report.frames) {
            if (frame.starts_with(prefix)) {
                headline += " in " + frame.substr(prefix.size());
                break;
            }
        }
        return headline;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

DiagnosticReport::Sources DiagnosticReport::Sources::standard() {
    return {Diagnostics::supportFolder(), CrashLogLocator::defaultFolder(), LogFile::defaultFolder(),
            Diagnostics::executableName(), SystemCrashReport::PrivateNames::ofCurrentUser()};
}

std::string DiagnosticReport::folderName(bool crash, std::chrono::system_clock::time_point now) {
    std::string stamp = ISODate::wholeSeconds(std::chrono::time_point_cast<std::chrono::milliseconds>(now));
    // 2025-06-01T10:15:30Z -> 2025-06-01T101530
    std::erase(stamp, ':');
    if (stamp.ends_with('Z')) {
        stamp.pop_back();
    }
    return (crash ? "Crash " : "Feedback ") + stamp;
}

std::string DiagnosticReport::systemInfo(const std::optional<SessionMarker::Contents>& crashedRun) {
    std::string text = "Tavrin " + Diagnostics::version() + " (" + Diagnostics::build() + ")\n";
    text += Diagnostics::systemSummary() + "\n";
    if (crashedRun) {
        text += "Crashed run: " + crashedRun->version + " (" + crashedRun->build + "), started " +
                ISODate::wholeSeconds(std::chrono::time_point_cast<std::chrono::milliseconds>(crashedRun->started)) +
                "\n";
        if (crashedRun->recordingProject) {
            text += "A recording was in progress\n";
        }
    }
    return text;
}

bool DiagnosticReport::writeLog(std::chrono::system_clock::time_point since, const fs::path& to, const fs::path& logs,
                                const SystemCrashReport::PrivateNames& names) {
    const std::string lines = LogFile::linesSince(logs, since);
    if (lines.empty()) {
        return false;
    }
    std::string redacted = SystemCrashReport::redactedText(lines, names);
    if (redacted.size() > logBytes) {
        std::size_t cut = redacted.size() - logBytes;
        // Never start inside a character.
        while (cut < redacted.size() && (static_cast<unsigned char>(redacted[cut]) & 0xC0) == 0x80) {
            ++cut;
        }
        redacted.erase(0, cut);
    }
    try {
        AtomicFile::write(to, redacted);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

DiagnosticReport DiagnosticReport::collect(const std::optional<SessionMarker::Contents>& crashedRun,
                                           const Sources& sources, std::chrono::system_clock::time_point now) {
    DiagnosticReport report;
    report.folder = sources.supportFolder / "Reports" / folderName(crashedRun.has_value(), now);
    std::error_code ignored;
    fs::create_directories(report.folder, ignored);

    const fs::path system = report.folder / "system.txt";
    writeIgnoringFailure(system, systemInfo(crashedRun));
    report.files.push_back(system);

    const auto since = crashedRun ? crashedRun->started : now - std::chrono::hours(1);
    if (crashedRun) {
        for (const fs::path& found :
             CrashLogLocator::logs(crashedRun->pid, sources.executable, since, sources.crashReports)) {
            const auto text = FileBytes::read(found);
            if (!text || !jsontext::isValidUTF8(*text)) {
                continue;
            }
            std::string redacted;
            try {
                redacted = SystemCrashReport::redacted(*text, sources.names);
            } catch (const std::exception&) {
                continue;
            }
            const fs::path copy = report.folder / found.filename();
            writeIgnoringFailure(copy, redacted);
            report.files.push_back(copy);
            if (!report.headline) {
                // From the redacted copy, since the headline is sent with the report.
                report.headline = headlineOf(redacted, sources.executable);
            }
        }
    }

    const fs::path log = report.folder / "log.txt";
    if (writeLog(since, log, sources.logs, sources.names)) {
        report.files.push_back(log);
    }
    return report;
}

}  // namespace tavrin
