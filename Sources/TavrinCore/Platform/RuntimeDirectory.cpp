#include "TavrinCore/Platform/RuntimeDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tavrin::RuntimeDirectory {

namespace {

bool isOwnFolder(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

}  // namespace

Environment processEnvironment() { return UserFolders::processEnvironment(); }

std::filesystem::path location(const Environment& environment) {
    if (const auto runtime = environment("XDG_RUNTIME_DIR"); runtime && !runtime->empty() && runtime->front() == '/') {
        return std::filesystem::path(*runtime) / "tavrin";
    }
    const std::filesystem::path userRun = "/run/user/" + std::to_string(::geteuid());
    if (isOwnFolder(userRun)) {
        return userRun / "tavrin";
    }
    return UserFolders::caches(environment) / "run";
}

void prepare(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder.parent_path(), ignored);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw RuntimeDirectoryError("Couldn’t create " + folder.string() + ": " + std::strerror(errno));
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        throw RuntimeDirectoryError("Couldn’t open " + folder.string() + ": " + std::strerror(errno));
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        throw RuntimeDirectoryError(folder.string() + " isn’t a folder of this user, so Tavrin won’t use it.");
    }
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        throw RuntimeDirectoryError("Couldn’t make " + folder.string() + " private: " + std::strerror(errno));
    }
}

std::filesystem::path path() {
    auto folder = location(processEnvironment());
    prepare(folder);
    return folder;
}

}  // namespace tavrin::RuntimeDirectory
