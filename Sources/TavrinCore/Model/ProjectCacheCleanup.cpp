#include "TavrinCore/Model/ProjectCacheCleanup.h"

namespace tavrin {

ProjectCacheCleanup::ProjectCacheCleanup(std::filesystem::path root, OpenCaches openCaches,
                                         std::chrono::milliseconds interval, double maxAge, Report report)
    : root_(std::move(root)),
      openCaches_(std::move(openCaches)),
      interval_(interval),
      maxAge_(maxAge),
      report_(std::move(report)),
      thread_([this](std::stop_token stop) { run(stop); }) {}

ProjectCacheCleanup::~ProjectCacheCleanup() {
    thread_.request_stop();
    thread_.join();
}

void ProjectCacheCleanup::run(std::stop_token stop) {
    while (!stop.stop_requested()) {
        const auto keeping = openCaches_ ? openCaches_() : std::vector<std::filesystem::path>{};
        const auto result = ProjectCache::prune(root_, keeping, std::chrono::system_clock::now(), maxAge_);
        if (report_) {
            report_(result);
        }
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, stop, interval_, [] { return false; });
    }
}

}  // namespace tavrin
