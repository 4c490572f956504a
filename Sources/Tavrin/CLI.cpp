#include "CLI.h"

#include <ostream>

#include "TavrinCore/Assets/DeviceFrameValidator.h"
#include "TavrinCore/Assets/DeviceFrames.h"

namespace tavrin::CLI {

int validateDevices(const std::optional<std::filesystem::path>& folder, std::ostream& out, std::ostream& err) {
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
    if (arguments[0] == "validate-devices") {
        return validateDevices(arguments.size() > 1 ? std::optional<std::filesystem::path>(arguments[1]) : std::nullopt,
                               out, err);
    }
    return std::nullopt;
}

}  // namespace tavrin::CLI
