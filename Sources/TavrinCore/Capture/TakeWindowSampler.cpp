#include "TavrinCore/Capture/TakeWindowSampler.h"

#include <chrono>
#include <utility>

namespace tavrin {

TakeWindowSampler::TakeWindowSampler(RecordingMs recordingMs, Selection selection, Listing listing, Rect displayBounds)
    : recordingMs_(std::move(recordingMs)),
      selection_(std::move(selection)),
      listing_(std::move(listing)),
      displayBounds_(displayBounds) {}

TakeWindowSampler::~TakeWindowSampler() {
    stop();
}

void TakeWindowSampler::start() {
    thread_ = std::thread([this] {
        const auto interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(TakeWindows::sampleInterval));
        auto next = std::chrono::steady_clock::now();
        std::unique_lock guard(lock_);
        while (!stopping_) {
            guard.unlock();
            tick();
            guard.lock();
            next += interval;
            // A late tick does not make the next ones catch up.
            next = std::max(next, std::chrono::steady_clock::now());
            wake_.wait_until(guard, next, [this] { return stopping_; });
        }
    });
}

void TakeWindowSampler::stop() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void TakeWindowSampler::tick() {
    if (!recordingMs_()) {
        return;
    }
    const auto selection = selection_();
    if (!selection) {
        return;
    }
    const std::vector<TakeWindows::ListedWindow> listing = listing_();
    // The time of the sample is taken after the listing, which may take a while.
    const auto ms = recordingMs_();
    if (!ms) {
        return;
    }
    std::vector<TakeWindows::Window> windows =
        TakeWindows::select(listing, selection->pids, selection->exceptedWindowIDs, displayBounds_);
    std::lock_guard guard(lock_);
    notes_.note(*ms, std::move(windows));
}

TakeWindows TakeWindowSampler::notes() const {
    std::lock_guard guard(lock_);
    return notes_;
}

}  // namespace tavrin
