#include "TavrinCore/Sharing/LinkUploadMode.h"

#include "TavrinCore/Sharing/ShareClient.h"

namespace tavrin::LinkUploadModes {

namespace {

// The services known to accept streaming uploads.
struct Cache {
    std::mutex mutex;
    std::map<std::string, bool> answers;

    static Cache& shared() {
        static Cache cache;
        return cache;
    }
};

}  // namespace

LinkUploadMode choose(const ShareClient& client) {
    Cache& cache = Cache::shared();
    {
        std::lock_guard lock(cache.mutex);
        if (const auto found = cache.answers.find(client.endpoint()); found != cache.answers.end()) {
            return found->second ? LinkUploadMode::streaming : LinkUploadMode::sized;
        }
    }
    if (!client.supportsStreaming()) {
        return LinkUploadMode::sized;
    }
    std::lock_guard lock(cache.mutex);
    cache.answers[client.endpoint()] = true;
    return LinkUploadMode::streaming;
}

void reset() {
    Cache& cache = Cache::shared();
    std::lock_guard lock(cache.mutex);
    cache.answers.clear();
}

}  // namespace tavrin::LinkUploadModes
