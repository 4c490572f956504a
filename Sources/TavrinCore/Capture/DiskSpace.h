#pragma once

#include <sys/statvfs.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tavrin {

// The free-space limits of recording and the measure of the volume that receives a take.
namespace DiskSpace {

// Free bytes a take needs to start.
constexpr std::int64_t minimumToStart = 1'000'000'000;
// Free bytes below which a running take must stop.
constexpr std::int64_t minimumWhileRecording = 500'000'000;

// The bytes an unprivileged process may still write on the volume of the path, or of its nearest existing
// ancestor when the path does not exist yet; absent when they can't be read.
std::optional<std::int64_t> available(const std::filesystem::path& path);

// A byte count as people read file sizes, in decimal units: "Zero KB", "1 byte", "532 bytes", "12 KB",
// "1.5 MB", "1 GB", "1.23 GB".
std::string format(std::int64_t bytes);

// While it lives, `available` asks this function in place of statvfs(3), in every thread, so that tests can
// show a small or full volume. Scopes nest.
class ScopedVolumeStats {
public:
    using Function = std::function<int(const char* path, struct statvfs* stats)>;

    explicit ScopedVolumeStats(Function function);
    ~ScopedVolumeStats();
    ScopedVolumeStats(const ScopedVolumeStats&) = delete;
    ScopedVolumeStats& operator=(const ScopedVolumeStats&) = delete;

private:
    friend std::optional<std::int64_t> available(const std::filesystem::path& path);

    Function function_;
    ScopedVolumeStats* previous_;
};

}  // namespace DiskSpace

}  // namespace tavrin
