#include "TavrinCore/Sharing/PartProgress.h"

#include <algorithm>

namespace tavrin {

void PartProgress::report(std::int64_t part, std::int64_t bytes) {
    std::int64_t sum = 0;
    {
        std::lock_guard lock(mutex_);
        sent_[part] = bytes;
        for (const auto& [index, count] : sent_) {
            sum += count;
        }
    }
    if (onProgress_) {
        onProgress_(std::min(1.0, static_cast<double>(sum) / static_cast<double>(std::max<std::int64_t>(total_, 1))));
    }
}

}  // namespace tavrin
