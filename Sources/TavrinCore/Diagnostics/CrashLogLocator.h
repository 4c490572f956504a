#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace tavrin {

// Finds the crash reports written for one run of the application. Never fails: what it cannot read it leaves out.
struct CrashLogLocator {
    // "Tavrin/DiagnosticReports" in the user's state folder ($XDG_STATE_HOME, else ".local/state" in the home folder
    // that the user database records, else in $HOME).
    static std::filesystem::path defaultFolder();

    // The reports of the run with this process id started at `since`, from the folder and its "Retired" subfolder,
    // sorted by file name: files "<executable>-*.ips" modified no earlier than one second before `since` that read
    // as a crash report of that process id.
    static std::vector<std::filesystem::path> logs(std::int32_t pid, std::string_view executable,
                                                   std::chrono::system_clock::time_point since,
                                                   const std::filesystem::path& folder);
};

}  // namespace tavrin
