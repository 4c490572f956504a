#pragma once

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>

namespace tavrin {

// Work started on a thread of its own, not tied to whoever started it: dropping every handle neither waits for
// it nor stops it, and any number of callers can wait for its one result.
template <class T>
using BackgroundTask = std::shared_future<T>;

template <class Work>
BackgroundTask<std::invoke_result_t<Work>> startBackgroundTask(Work work) {
    using Result = std::invoke_result_t<Work>;
    std::packaged_task<Result()> task(std::move(work));
    BackgroundTask<Result> future = task.get_future().share();
    std::thread(std::move(task)).detach();
    return future;
}

// A one-shot box for a value: the first delivery counts, later ones are dropped, and the waiter wakes once.
template <class T>
class ResumeOnce {
public:
    // Delivers the value unless one was delivered before.
    void resume(T value) {
        {
            std::lock_guard guard(lock_);
            if (done_) {
                return;
            }
            done_ = true;
            pending_.emplace(std::move(value));
        }
        ready_.notify_all();
    }
    // Waits for the first delivered value.
    T wait() {
        std::unique_lock guard(lock_);
        ready_.wait(guard, [this] { return done_; });
        return *pending_;
    }

private:
    std::mutex lock_;
    std::condition_variable ready_;
    std::optional<T> pending_;
    bool done_ = false;
};

// The task's value, or none as soon as a stop is requested (at once when it already was); the task itself goes
// on either way.
template <class T>
std::optional<T> awaitCancellable(const BackgroundTask<std::optional<T>>& task, std::stop_token stop) {
    auto box = std::make_shared<ResumeOnce<std::optional<T>>>();
    std::stop_callback onStop(stop, [box] { box->resume(std::nullopt); });
    if (!stop.stop_requested()) {
        std::thread([box, task] {
            try {
                box->resume(task.get());
            } catch (...) {
                box->resume(std::nullopt);
            }
        }).detach();
    }
    return box->wait();
}

}  // namespace tavrin
