#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace tavrin {

// Work handed to the main thread's event loop, and work run off it whose outcome comes back there. Without a
// running Qt application nothing is delivered.
namespace MainQueue {

// Runs the job on the main thread after the current event has been handled, in the order of posting.
void post(std::function<void()> job);

// The outcome of work run off the main thread: its value, or what it threw.
template <class T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;

    bool ok() const { return !error; }
    // The value, or the error thrown again.
    T& get() {
        if (error) {
            std::rethrow_exception(error);
        }
        return *value;
    }
};

// Runs `work` on a thread of its own and hands its outcome to `done` on the main thread.
template <class Work, class Done>
void runInBackground(Work work, Done done) {
    using T = std::invoke_result_t<Work>;
    std::thread([work = std::move(work), done = std::move(done)]() mutable {
        auto outcome = std::make_shared<Outcome<T>>();
        try {
            outcome->value.emplace(work());
        } catch (...) {
            outcome->error = std::current_exception();
        }
        post([outcome, done = std::move(done)]() mutable { done(std::move(*outcome)); });
    }).detach();
}

}  // namespace MainQueue

}  // namespace tavrin
