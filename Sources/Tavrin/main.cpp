#include <iostream>
#include <string>
#include <vector>

#include "CLI.h"
#include "TavrinCore/Diagnostics/CrashHandler.h"
#include "TavrinCore/Platform/LogFile.h"
#include "TavrinCore/Platform/ProcessSignals.h"

int main(int argc, char** argv) {
    using namespace tavrin;
    ProcessSignals::install();
    CrashHandler::install();
    LogFile::install();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const auto code = CLI::run(arguments, std::cout, std::cerr)) {
        return *code;
    }
    return CLI::withoutWindow(arguments, std::cout, std::cerr);
}
