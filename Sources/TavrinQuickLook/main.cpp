#include <cstdlib>
#include <iostream>
#include <string>

#include "PreviewProvider.h"

// The freedesktop thumbnailer of Tavrin's packages, run by file managers as "tavrin-thumbnailer %i %o %s": the
// package's folder, the PNG file to write and the size of the thumbnail's longer side in pixels.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: tavrin-thumbnailer PACKAGE OUTPUT.png SIZE\n";
        return 2;
    }
    char* end = nullptr;
    const long size = std::strtol(argv[3], &end, 10);
    if (end == argv[3] || *end != '\0' || size <= 0 || size > tavrin::PreviewProvider::maxPreviewSide) {
        std::cerr << "tavrin-thumbnailer: size must be a whole number from 1 to "
                  << tavrin::PreviewProvider::maxPreviewSide << "\n";
        return 2;
    }
    const std::string failure = tavrin::PreviewProvider::writeThumbnail(argv[1], argv[2], static_cast<int>(size));
    if (!failure.empty()) {
        std::cerr << "tavrin-thumbnailer: " << argv[1] << ": " << failure << "\n";
        return 1;
    }
    return 0;
}
