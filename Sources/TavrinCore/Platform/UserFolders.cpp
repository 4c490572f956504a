#include "TavrinCore/Platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace tavrin::UserFolders {

std::filesystem::path home() {
    if (const char* value = std::getenv("HOME"); value != nullptr && *value == '/') {
        return value;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && *found->pw_dir == '/') {
        return found->pw_dir;
    }
    return "/";
}

namespace {

std::filesystem::path base(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value != nullptr && *value == '/') {
        return value;
    }
    return home() / fallback;
}

}  // namespace

std::filesystem::path caches() { return base("XDG_CACHE_HOME", ".cache") / "Tavrin"; }

std::filesystem::path data() { return base("XDG_DATA_HOME", ".local/share") / "Tavrin"; }

std::filesystem::path state() { return base("XDG_STATE_HOME", ".local/state") / "Tavrin"; }

}  // namespace tavrin::UserFolders
