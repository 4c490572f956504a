#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "TavrinCore/Platform/RuntimeDirectory.h"
#include "TavrinCore/Platform/UserFolders.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// An environment of the test's own.
struct Variables {
    std::map<std::string, std::string> values;
    UserFolders::Environment environment() const {
        return [this](const std::string& name) -> std::optional<std::string> {
            if (const auto it = values.find(name); it != values.end()) {
                return it->second;
            }
            return std::nullopt;
        };
    }
};

TEST(UserFolders, FollowTheBaseDirectoryVariables) {
    Variables variables{{{"HOME", "/home/ann"}}};
    EXPECT_EQ(UserFolders::home(variables.environment()), "/home/ann");
    EXPECT_EQ(UserFolders::caches(variables.environment()), "/home/ann/.cache/Tavrin");
    EXPECT_EQ(UserFolders::data(variables.environment()), "/home/ann/.local/share/Tavrin");
    EXPECT_EQ(UserFolders::state(variables.environment()), "/home/ann/.local/state/Tavrin");
    variables.values["XDG_CACHE_HOME"] = "/var/cache/ann";
    variables.values["XDG_DATA_HOME"] = "relative/data";  // only absolute paths count
    variables.values["XDG_STATE_HOME"] = "";
    EXPECT_EQ(UserFolders::caches(variables.environment()), "/var/cache/ann/Tavrin");
    EXPECT_EQ(UserFolders::data(variables.environment()), "/home/ann/.local/share/Tavrin");
    EXPECT_EQ(UserFolders::state(variables.environment()), "/home/ann/.local/state/Tavrin");
}

TEST(RuntimeDirectory, LiesInTheRuntimeFolderElseAmongTavrinsCaches) {
    Variables variables{{{"HOME", "/home/ann"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}}};
    EXPECT_EQ(RuntimeDirectory::location(variables.environment()), "/run/user/1000/tavrin");

    variables.values["XDG_RUNTIME_DIR"] = "run";
    variables.values["XDG_CACHE_HOME"] = "/var/cache/ann";
    // Without a usable variable the system's own folder for this user comes next, when there is one.
    const fs::path userRun = "/run/user/" + std::to_string(::geteuid());
    struct stat info {};
    const bool systemMadeIt =
        ::lstat(userRun.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
    EXPECT_EQ(RuntimeDirectory::location(variables.environment()),
              systemMadeIt ? userRun / "tavrin" : fs::path("/var/cache/ann/Tavrin/run"));
    if (!systemMadeIt) {
        variables.values.erase("XDG_CACHE_HOME");
        EXPECT_EQ(RuntimeDirectory::location(variables.environment()), "/home/ann/.cache/Tavrin/run");
    }
}

}  // namespace
}  // namespace tavrin
