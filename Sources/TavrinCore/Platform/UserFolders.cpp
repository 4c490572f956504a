#include "TavrinCore/Platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace tavrin::UserFolders {

std::filesystem::path home() {
    if (const char* value = std::getenv("HOME"); value != nullptr && *value == '/') {
        return value;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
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

}  // namespace tavrin::UserFolders
