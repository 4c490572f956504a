#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace tavrin {

// A named thread that runs jobs one at a time in the order they were given; jobs given with a delay run once it
// has passed, in the order of their due times. Jobs must not throw. Destroying the queue runs the jobs already
// due, drops the delayed ones that are not, and joins the thread.
class SerialQueue {
public:
    using Clock = std::chrono::steady_clock;

    // The thread's name is cut to the 15 characters the system keeps.
    explicit SerialQueue(std::string name);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(std::function<void()> job);
    void asyncAfter(Clock::duration delay, std::function<void()> job);
    // Runs the job after everything given before it and returns when it has run, passing on what it throws; run at
    // once on the calling thread when called from the queue's own thread or once the queue is going away.
    void sync(const std::function<void()>& job);

    bool isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }
    const std::string& name() const { return name_; }

private:
    void run();

    std::string name_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> ready_;
    std::multimap<Clock::time_point, std::function<void()>> delayed_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace tavrin
