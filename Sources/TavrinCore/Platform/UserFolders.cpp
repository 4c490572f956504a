#include "TavrinCore/Platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace tavrin::UserFolders {

namespace {

std::optional<std::string> absolute(const Environment& environment, const char* variable) {
    auto value = environment(variable);
    return value && value->starts_with('/') ? value : std::nullopt;
}

std::filesystem::path base(const Environment& environment, const char* variable, const char* fallback) {
    if (const auto value = absolute(environment, variable)) {
        return *value;
    }
    return home(environment) / fallback;
}

}  // namespace

Environment processEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        if (const char* value = std::getenv(name.c_str())) {
            return std::string(value);
        }
        return std::nullopt;
    };
}

std::filesystem::path home(const Environment& environment) {
    if (const auto value = absolute(environment, "HOME")) {
        return *value;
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

std::filesystem::path caches(const Environment& environment) {
    return base(environment, "XDG_CACHE_HOME", ".cache") / "Tavrin";
}

std::filesystem::path data(const Environment& environment) {
    return base(environment, "XDG_DATA_HOME", ".local/share") / "Tavrin";
}

std::filesystem::path state(const Environment& environment) {
    return base(environment, "XDG_STATE_HOME", ".local/state") / "Tavrin";
}

}  // namespace tavrin::UserFolders
