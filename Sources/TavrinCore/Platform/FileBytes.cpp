#include "TavrinCore/Platform/FileBytes.h"

#include "TavrinCore/Platform/FileSystem.h"

namespace tavrin::FileBytes {

std::optional<std::string> read(const std::filesystem::path& path) {
    try {
        return FileSystem::read(path);
    } catch (const FileSystemError&) {
        return std::nullopt;
    }
}

}  // namespace tavrin::FileBytes
