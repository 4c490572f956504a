#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tavrin::testing {

// A program run to its end, with what it wrote to standard output and standard error kept apart.
struct ProgramRun {
    int exitCode = -1;  // -1 when it did not exit by itself (a signal, or killed at the deadline)
    std::string out;
    std::string err;

    // Runs command (the program first) in folder, with the test's environment and the given variables on top, and
    // standard input empty. A program still running at the deadline is killed and fails the current test.
    static ProgramRun run(const std::vector<std::string>& command, const std::filesystem::path& folder,
                          const std::map<std::string, std::string>& variables = {},
                          std::chrono::milliseconds deadline = std::chrono::minutes(3));
};

}  // namespace tavrin::testing
