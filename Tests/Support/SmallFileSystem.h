#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "Support/TemporaryDirectory.h"

namespace tavrin::testing {

// A file system of a few kilobytes, to run out of space on: a tmpfs mounted in a private user and mount namespace
// by a helper process (util-linux's unshare) and reached through that process's view of the files. Writes past
// its size fail with ENOSPC, as on a full disk. Where the system allows no unprivileged namespaces it is
// unavailable, and unavailableReason() says why.
class SmallFileSystem {
public:
    explicit SmallFileSystem(std::size_t bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool available() const { return !path_.empty(); }
    const std::string& unavailableReason() const { return reason_; }
    // The root folder of the small file system; empty when it is unavailable.
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    TemporaryDirectory mountPoint_;
    pid_t helper_ = -1;
    int keepAlive_ = -1;  // the helper's standard input: it ends when this is closed
    std::filesystem::path path_;
    std::string reason_;
};

}  // namespace tavrin::testing
