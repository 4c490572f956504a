#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "TavrinCore/Model/ProjectCache.h"

namespace tavrin {

// The periodic prune of the project caches on a thread of its own: once at start, then every interval, until the
// object goes away (which waits for a running prune to finish).
class ProjectCacheCleanup {
public:
    static constexpr std::chrono::hours defaultInterval{24};

    // Called on the cleanup thread before each prune: the cache folders of the open projects. It must be safe to
    // call there, for example by reading a list that the main thread keeps under a lock.
    using OpenCaches = std::function<std::vector<std::filesystem::path>()>;
    // Called on the cleanup thread after each prune.
    using Report = std::function<void(const ProjectCache::Result&)>;

    ProjectCacheCleanup(std::filesystem::path root, OpenCaches openCaches,
                        std::chrono::milliseconds interval = defaultInterval, double maxAge = ProjectCache::maxAge,
                        Report report = {});
    ~ProjectCacheCleanup();
    ProjectCacheCleanup(const ProjectCacheCleanup&) = delete;
    ProjectCacheCleanup& operator=(const ProjectCacheCleanup&) = delete;

private:
    void run(std::stop_token stop);

    const std::filesystem::path root_;
    const OpenCaches openCaches_;
    const std::chrono::milliseconds interval_;
    const double maxAge_;
    const Report report_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread thread_;
};

}  // namespace tavrin
