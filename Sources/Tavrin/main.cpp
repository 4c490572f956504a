#include <cstdio>
#include <string_view>

#include "TavrinCore/App/Brand.h"

int main(int argc, char** argv) {
    using namespace tavrin;
    if (argc > 1 && std::string_view(argv[1]) != "--version") {
        std::fprintf(stderr, "%s: unknown mode \"%s\"\n", Brand::name.data(), argv[1]);
        return 2;
    }
    std::printf("%s %s\n", Brand::name.data(), Brand::version.data());
    return 0;
}
