#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>

namespace tavrin {

// Child jobs that run on threads of their own and are awaited in the order they end. A stop request of the parent
// token, or cancelAll(), asks every child to stop through the token it is given. Leaving the group (a return, or an
// error thrown past it) cancels the children that are still running and waits for them.
template <class T>
class TaskGroup {
public:
    explicit TaskGroup(std::stop_token parent = {}) : parentLink_(parent, Canceller{&source_}) {}

    ~TaskGroup() {
        source_.request_stop();
        for (auto& [index, thread] : threads_) {
            thread.join();
        }
    }

    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    void start(std::function<T(std::stop_token)> work) {
        std::lock_guard lock(mutex_);
        const std::size_t index = nextIndex_++;
        ++running_;
        threads_.emplace(index, std::thread([this, index, work = std::move(work)] {
                             Ended ended{index, std::nullopt, nullptr};
                             try {
                                 ended.value.emplace(work(source_.get_token()));
                             } catch (...) {
                                 ended.error = std::current_exception();
                             }
                             std::lock_guard lock(mutex_);
                             ended_.push_back(std::move(ended));
                             --running_;
                             condition_.notify_all();
                         }));
    }

    // The result of the child that ends next, or its error thrown; absent when no child is left.
    std::optional<T> next() {
        std::unique_lock lock(mutex_);
        condition_.wait(lock, [&] { return !ended_.empty() || running_ == 0; });
        if (ended_.empty()) {
            return std::nullopt;
        }
        Ended ended = std::move(ended_.front());
        ended_.pop_front();
        std::thread thread = std::move(threads_.at(ended.index));
        threads_.erase(ended.index);
        lock.unlock();
        thread.join();
        if (ended.error) {
            std::rethrow_exception(ended.error);
        }
        return std::move(ended.value);
    }

    void cancelAll() { source_.request_stop(); }

private:
    struct Canceller {
        std::stop_source* source;
        void operator()() const { source->request_stop(); }
    };
    struct Ended {
        std::size_t index;
        std::optional<T> value;
        std::exception_ptr error;
    };

    std::stop_source source_;
    std::stop_callback<Canceller> parentLink_;
    std::mutex mutex_;
    std::condition_variable condition_;
    std::map<std::size_t, std::thread> threads_;
    std::deque<Ended> ended_;
    std::size_t nextIndex_ = 0;
    int running_ = 0;
};

// Waits for the duration on the steady clock; false, at once, when a stop is requested first.
inline bool waitUnlessStopped(std::chrono::nanoseconds duration, std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any condition;
    std::unique_lock lock(mutex);
    condition.wait_for(lock, stop, duration, [] { return false; });
    return !stop.stop_requested();
}

}  // namespace tavrin
