#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace tavrin {

// The progress of one file uploaded in several parts at once, as one fraction. Reports may come from several
// threads at the same time.
class PartProgress {
public:
    PartProgress(std::int64_t total, std::function<void(double fraction)> onProgress)
        : total_(total), onProgress_(std::move(onProgress)) {}

    // The bytes of one part sent so far, replacing what that part reported before (a retried part that reports 0
    // lowers the sum). Calls the callback with the sum over the total, at most 1, after releasing the lock.
    void report(std::int64_t part, std::int64_t bytes);

private:
    const std::int64_t total_;
    std::mutex mutex_;
    std::map<std::int64_t, std::int64_t> sent_;
    const std::function<void(double)> onProgress_;
};

}  // namespace tavrin
