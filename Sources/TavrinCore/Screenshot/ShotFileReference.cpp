#include "TavrinCore/Screenshot/ShotFileReference.h"

#include <functional>

namespace tavrin {

bool ShotFileReference::isPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

ShotFileReference ShotFileReference::decode(const JSONDecoder& decoder) {
    return {decoder.required<std::string>("name"), decoder.required<std::int64_t>("fileType")};
}

JSONTree ShotFileReference::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("name", name);
    encoder.required("fileType", fileType);
    return std::move(encoder).tree();
}

std::size_t ShotFileReference::hashValue() const {
    std::size_t seed = std::hash<std::string>{}(name);
    seed ^= std::hash<std::int64_t>{}(fileType) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

}  // namespace tavrin
