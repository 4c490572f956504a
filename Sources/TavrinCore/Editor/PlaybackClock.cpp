#include "TavrinCore/Editor/PlaybackClock.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace tavrin {

std::uint64_t PlaybackClock::addListener(std::function<void()> listener) {
    const std::lock_guard guard(lock_);
    const std::uint64_t token = next_++;
    listeners_.emplace(token, std::move(listener));
    return token;
}

void PlaybackClock::removeListener(std::uint64_t token) {
    const std::lock_guard guard(lock_);
    listeners_.erase(token);
}

void PlaybackClock::tellListeners() {
    std::vector<std::uint64_t> tokens;
    {
        const std::lock_guard guard(lock_);
        for (const auto& entry : listeners_) {
            tokens.push_back(entry.first);
        }
    }
    for (const std::uint64_t token : tokens) {
        std::function<void()> listener;
        {
            const std::lock_guard guard(lock_);
            const auto found = listeners_.find(token);
            if (found == listeners_.end()) {
                continue;
            }
            listener = found->second;
        }
        listener();
    }
}

double SystemPlaybackClock::nowSeconds() const {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double ManualPlaybackClock::nowSeconds() const {
    const std::lock_guard guard(timeLock_);
    return now_;
}

void ManualPlaybackClock::advance(double seconds, double stepSeconds) {
    double left = seconds;
    while (left > 0) {
        const double step = std::min(left, stepSeconds);
        {
            const std::lock_guard guard(timeLock_);
            now_ += step;
        }
        left -= step;
        tellListeners();
    }
}

}  // namespace tavrin
