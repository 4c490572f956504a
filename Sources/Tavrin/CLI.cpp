#include "CLI.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <string_view>
#include <system_error>

#include "TavrinCore/Assets/Brand.h"
#include "TavrinCore/Assets/DeviceFrameValidator.h"
#include "TavrinCore/Assets/DeviceFrames.h"
#include "RenderCommand.h"

namespace tavrin::CLI {

namespace {

// Modes of the full application that this build does not have yet.
constexpr std::array<std::string_view, 2> laterModes{"mcp", "export"};

std::string versionLine() { return std::string(Brand::name) + " " + std::string(Brand::version) + "\n"; }

}  // namespace

std::string usage() {
    return "Usage: tavrin [MODE [ARGUMENTS]]\n"
           "\n"
           "Modes:\n"
           "  validate-devices [FOLDER]  check a folder of device frames; without FOLDER, the built-in one\n"
           "  render PROJECT OUT.png     write one frame of a project; --time MS (source time), --height PX,\n"
           "                             --without-auto-mask\n"
           "\n"
           "Options:\n"
           "  -h, --help                 show this help\n"
           "  --version                  show the version\n"
           "\n"
           "Not available yet: the application window and the mcp and export modes.\n";
}

int validateDevices(const std::optional<std::filesystem::path>& folder, std::ostream& out, std::ostream& err) {
    if (folder) {
        std::error_code error;
        const auto status = std::filesystem::status(*folder, error);
        if (status.type() == std::filesystem::file_type::not_found) {
            err << "error: " << folder->string() << ": no such folder\n";
            return 1;
        }
        if (status.type() == std::filesystem::file_type::none) {
            err << "error: " << folder->string() << ": " << error.message() << "\n";
            return 1;
        }
        if (status.type() != std::filesystem::file_type::directory) {
            err << "error: " << folder->string() << ": not a folder\n";
            return 1;
        }
    }
    const auto directory = folder ? folder : DeviceFrames::bundledDirectory();
    if (!directory) {
        err << "error: no Devices folder found; pass one\n";
        return 1;
    }
    int errors = 0;
    int warnings = 0;
    for (const auto& issue : DeviceFrameValidator::validate(*directory)) {
        out << issue.description() << "\n";
        (issue.severity == DeviceFrameValidator::Issue::Severity::error ? errors : warnings) += 1;
    }
    out << directory->string() << ": " << errors << " error(s), " << warnings << " warning(s)\n";
    out.flush();
    return errors > 0 ? 1 : 0;
}

std::optional<int> run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.empty()) {
        return std::nullopt;
    }
    const std::string& first = arguments[0];
    if (first == "--help" || first == "-h") {
        out << usage();
        return 0;
    }
    if (first == "--version") {
        out << versionLine();
        return 0;
    }
    if (first == "validate-devices") {
        return validateDevices(arguments.size() > 1 ? std::optional<std::filesystem::path>(arguments[1]) : std::nullopt,
                               out, err);
    }
    if (first == "render" && arguments.size() >= 3) {
        return render(arguments, out, err);
    }
    return std::nullopt;
}

int withoutWindow(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.empty()) {
        out << versionLine() << "\n" << usage();
        return 0;
    }
    const std::string& first = arguments[0];
    if (first == "render") {
        // Too few arguments for the mode: the application would start and open what it was given.
        out << usage();
        return 0;
    }
    if (std::find(laterModes.begin(), laterModes.end(), first) != laterModes.end()) {
        err << "tavrin: the " << first << " mode is not available yet\n\n" << usage();
    } else {
        err << "tavrin: unknown mode \"" << first << "\"\n\n" << usage();
    }
    return 2;
}

}  // namespace tavrin::CLI
