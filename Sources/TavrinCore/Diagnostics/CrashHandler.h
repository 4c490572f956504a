#pragma once

#include <filesystem>
#include <string>

namespace tavrin {

// Writes a crash report when the process dies of SIGSEGV, SIGBUS, SIGILL, SIGFPE or SIGABRT, then lets the signal
// end the process as it would have. The report is "<executable>-<UTC date and time>.ips" in the reports folder, in
// the form SystemCrashReport reads: a JSON header line, then a JSON body with the process id, the exception, the
// crashed thread's frames (image and offset) and the images they lie in. The handler runs on an alternate stack,
// so a stack overflow is reported too, and uses only async-signal-safe calls.
namespace CrashHandler {

struct Settings {
    std::filesystem::path folder;  // CrashLogLocator::defaultFolder()
    std::string executable;        // Diagnostics::executableName()
    std::string version;           // Diagnostics::version()
    std::string build;             // Diagnostics::build()

    static Settings standard();
};

// Installs the handler for the five signals, with an alternate stack for the calling thread (the main thread, first
// thing in main). The folder is made now; texts longer than the handler's buffers are cut. Installing again replaces
// the settings.
void install(const Settings& settings = Settings::standard());

}  // namespace CrashHandler

}  // namespace tavrin
