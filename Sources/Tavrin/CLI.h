#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tavrin {

// The command-line modes of the tavrin executable. A mode runs to its end before any window appears.
namespace CLI {

// Runs the mode the arguments (without the executable's path) name, and gives its exit code; absent when they
// name no mode, so that the application starts normally. "--help" and "-h" print the usage and "--version" the
// version, on standard output, with exit code 0.
std::optional<int> run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// Checks a device-frame folder (the built-in one without a folder): prints every issue and a summary line;
// 1 when an error was found, else 0. A folder that does not exist or is not a folder is one error line on err.
int validateDevices(const std::optional<std::filesystem::path>& folder, std::ostream& out, std::ostream& err);

// The short usage: the modes and the options.
std::string usage();

// What the executable does with arguments that name no mode while it has no window to open: without arguments it
// prints the version and the usage (0); otherwise it says what it could not do, with the usage, on err (2).
int withoutWindow(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace CLI

}  // namespace tavrin
