#include "TavrinCore/Capture/DiskSpace.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>

#include "TavrinCore/Platform/FileSystem.h"

namespace fs = std::filesystem;

namespace tavrin::DiskSpace {

namespace {

std::mutex scopeMutex;
ScopedVolumeStats* activeScope = nullptr;
std::atomic<bool> hasScope{false};

}  // namespace

ScopedVolumeStats::ScopedVolumeStats(Function function) : function_(std::move(function)) {
    std::lock_guard guard(scopeMutex);
    previous_ = activeScope;
    activeScope = this;
    hasScope = true;
}

ScopedVolumeStats::~ScopedVolumeStats() {
    std::lock_guard guard(scopeMutex);
    activeScope = previous_;
    hasScope = activeScope != nullptr;
}

std::optional<std::int64_t> available(const fs::path& path) {
    fs::path current = path.lexically_normal();
    while (!FileSystem::entryExists(current) && std::distance(current.begin(), current.end()) >= 2) {
        current = current.parent_path();
    }
    struct statvfs stats {};
    int result = 0;
    if (hasScope) {
        std::lock_guard guard(scopeMutex);
        result = activeScope != nullptr ? activeScope->function_(current.c_str(), &stats)
                                        : ::statvfs(current.c_str(), &stats);
    } else {
        result = ::statvfs(current.c_str(), &stats);
    }
    if (result != 0) {
        return std::nullopt;
    }
    const long double bytes = static_cast<long double>(stats.f_bavail) * static_cast<long double>(stats.f_frsize);
    if (bytes >= static_cast<long double>(std::numeric_limits<std::int64_t>::max())) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(bytes);
}

std::string format(std::int64_t bytes) {
    if (bytes == 0) {
        return "Zero KB";
    }
    const bool negative = bytes < 0;
    const double magnitude = std::fabs(static_cast<double>(bytes));
    std::string sign = negative ? "-" : "";
    if (magnitude < 1000) {
        const std::string count = std::to_string(static_cast<long long>(magnitude));
        return sign + count + (magnitude == 1 ? " byte" : " bytes");
    }
    // Kilobytes without decimals, megabytes with one, larger units with two; trailing zeros are dropped.
    static constexpr std::array<const char*, 6> units{"KB", "MB", "GB", "TB", "PB", "EB"};
    std::size_t unit = 0;
    double value = magnitude / 1000;
    while (unit + 1 < units.size() && std::round(value * 100) / 100 >= 1000) {
        value /= 1000;
        ++unit;
    }
    const int decimals = unit == 0 ? 0 : (unit == 1 ? 1 : 2);
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string number(text, result.ptr);
    if (number.find('.') != std::string::npos) {
        while (number.back() == '0') {
            number.pop_back();
        }
        if (number.back() == '.') {
            number.pop_back();
        }
    }
    if (number == "1000" && unit + 1 < units.size()) {
        number = "1";
        ++unit;
    }
    return sign + number + " " + units[unit];
}

}  // namespace tavrin::DiskSpace
