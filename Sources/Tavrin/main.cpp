#include <iostream>
#include <string>
#include <vector>

#include "CLI.h"
#include "TavrinCore/Diagnostics/CrashHandler.h"
#include "TavrinCore/Platform/ProcessSignals.h"

int main(int argc, char** argv) {
    using namespace tavrin;
    ProcessSignals::install();
    CrashHandler::install();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const auto code = CLI::run(arguments, std::cout, std::cerr)) {
        return *code;
    }
    return CLI::withoutWindow(arguments, std::cout, std::cerr);
}
