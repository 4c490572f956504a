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
// name no mode, so that the application starts normally.
std::optional<int> run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// Checks a device-frame folder (the built-in one without a folder): prints every issue and a summary line;
// 1 when an error was found, else 0.
int validateDevices(const std::optional<std::filesystem::path>& folder, std::ostream& out, std::ostream& err);

}  // namespace CLI

}  // namespace tavrin
