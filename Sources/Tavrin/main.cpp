#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "CLI.h"
#include "TavrinCore/Assets/Brand.h"
#include "TavrinCore/Platform/ProcessSignals.h"

int main(int argc, char** argv) {
    using namespace tavrin;
    ProcessSignals::install();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const auto code = CLI::run(arguments, std::cout, std::cerr)) {
        return *code;
    }
    if (!arguments.empty() && arguments[0] != "--version") {
        std::fprintf(stderr, "%s: unknown mode \"%s\"\n", Brand::name.data(), arguments[0].c_str());
        return 2;
    }
    std::printf("%s %s\n", Brand::name.data(), Brand::version.data());
    return 0;
}
