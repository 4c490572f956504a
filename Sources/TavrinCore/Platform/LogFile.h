#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "TavrinCore/Platform/FileDescriptor.h"

namespace tavrin {

// Tavrin's own log: one line per message, "<UTC date-time> <level> <category>: <message>", appended to "tavrin.log"
// in the log folder. When a line would take the file past its size it is rotated: "tavrin.log" becomes
// "tavrin.1.log", that one "tavrin.2.log" and so on, and the oldest beyond the kept number goes. The files are the
// user's alone (0600).
class LogFile {
public:
    struct Limits {
        std::int64_t fileBytes = 2'000'000;
        int keptFiles = 3;  // rotated files beside the current one
    };

    explicit LogFile(std::filesystem::path folder, Limits limits);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Writes one message; a message's line breaks become spaces. Failures are dropped: logging never fails.
    void append(std::chrono::system_clock::time_point time, std::string_view level, std::string_view category,
                std::string_view message);

    // $XDG_STATE_HOME/Tavrin/Logs.
    static std::filesystem::path defaultFolder();
    // Sends every message of Tavrin's categories ("app.tavrin" and below) to a log file in the folder as well as
    // to the handler installed before. Called once, early in main().
    static void install(const std::filesystem::path& folder, Limits limits);
    // In the default folder with the default limits.
    static void install();

    // The lines of every file in the folder written at or after `since`, oldest first, each with its line feed.
    static std::string linesSince(const std::filesystem::path& folder, std::chrono::system_clock::time_point since);

private:
    void openCurrent();
    void rotate();

    std::filesystem::path folder_;
    Limits limits_;
    std::mutex mutex_;
    FileDescriptor fd_;
    std::int64_t size_ = 0;
};

}  // namespace tavrin
