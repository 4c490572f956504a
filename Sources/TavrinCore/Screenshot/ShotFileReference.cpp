#include "TavrinCore/Screenshot/ShotFileReference.h"

#include <functional>

namespace tavrin {

bool ShotFileReference::isPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::size_t ShotFileReference::hashValue() const {
    std::size_t seed = std::hash<std::string>{}(name);
    seed ^= std::hash<std::int64_t>{}(fileType) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

}  // namespace tavrin
