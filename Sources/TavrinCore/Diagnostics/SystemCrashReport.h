#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

// A crash report text that is not a header line and a body of JSON objects.
class CrashReportFormatError : public TavrinError {
public:
    CrashReportFormatError() : TavrinError("The file couldn’t be opened because it isn’t in the correct format.") {}
};

// The summary of one crash report: a first line holding a JSON header object, then a JSON body object.
//
// Reading and redacting throw CrashReportFormatError or JSONParseError for a text that is no report; callers skip
// such a file and never show or send it as it stands.
struct SystemCrashReport {
    std::string appVersion = "?";
    std::string build = "?";
    std::string exception;                   // "EXC_BAD_ACCESS (SIGSEGV)", "EXC_CRASH", "(SIGABRT)" or empty
    std::optional<std::string> termination;  // the termination indicator
    std::vector<std::string> frames;         // "image  symbol (file:line)", one per frame of the crashed thread
    std::optional<std::int32_t> pid;         // absent when missing or beyond 32 bits

    // The user's own names, taken out of every text of a redacted report.
    struct PrivateNames {
        std::vector<std::string> homeFolders;  // written as "~"
        std::vector<std::string> userNames;    // login and real names, as whole words written as "USER"

        // The current user's entry in the user database and the environment.
        static PrivateNames ofCurrentUser();
    };

    SystemCrashReport() = default;
    explicit SystemCrashReport(std::string_view ips);

    // The report without the members that identify the machine, the user or the session, and with the user's home
    // folder, any "/home/<name>" folder and the user's names taken out of every text. The header comes back as one
    // compact line, the body pretty-printed, both with sorted keys.
    static std::string redacted(std::string_view ips);
    static std::string redacted(std::string_view ips, const PrivateNames& names);

    // Any text (a log, say) with the home folders, any "/home/<name>" folder and the user's names taken out, as
    // redaction does in each text of a report; bytes that aren't UTF-8 are replaced.
    static std::string redactedText(std::string_view text, const PrivateNames& names);

    static const std::set<std::string, std::less<>>& identifyingKeys();

    bool operator==(const SystemCrashReport&) const = default;
};

}  // namespace tavrin
