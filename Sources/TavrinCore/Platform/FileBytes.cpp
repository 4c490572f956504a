#include "TavrinCore/Platform/FileBytes.h"

#include <fstream>
#include <system_error>

namespace tavrin::FileBytes {

std::optional<std::string> read(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream stream(path, std::ios::binary | std::ios::ate);
    if (!stream) {
        return std::nullopt;
    }
    const auto size = stream.tellg();
    if (size < 0) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    stream.seekg(0);
    if (!stream.read(bytes.data(), size)) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace tavrin::FileBytes
