#pragma once

#include <filesystem>
#include <string>

namespace tavrin {

// The identity of this run, shared by the session marker, the diagnostic report and the feedback form.
namespace Diagnostics {

// $XDG_DATA_HOME/Tavrin (else ~/.local/share/Tavrin): the folder of the session markers and the reports.
std::filesystem::path supportFolder();
// The application's version, "dev" when the build names none.
std::string version();
// The build number, "0" when the build names none.
std::string build();
// For example "Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm)), ThinkPad X1 Carbon Gen 9 (x86_64)": the
// kernel release, the distribution's PRETTY_NAME, the machine's product name and the architecture Tavrin was built
// for. A part that can't be read is "unknown".
std::string systemSummary();

// The name of the running executable ("tavrin"), which its crash reports are named after; "Tavrin" when it can't
// be read.
std::string executableName();

}  // namespace Diagnostics

}  // namespace tavrin
