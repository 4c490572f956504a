#include "TavrinCore/AI/MCP/MCPProgress.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tavrin::MCPProgress {

namespace {

thread_local const MCPRequestContext* currentContext = nullptr;

}  // namespace

Scope::Scope(MCPRequestContext context) : context_(std::move(context)), previous_(currentContext) {
    currentContext = &context_;
}

Scope::~Scope() { currentContext = previous_; }

const std::function<void(double)>* report() {
    if (currentContext == nullptr || !currentContext->report) {
        return nullptr;
    }
    return &currentContext->report;
}

std::stop_token stopToken() { return currentContext != nullptr ? currentContext->stop : std::stop_token(); }

struct Heartbeat::Loop {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::jthread thread;
};

Heartbeat::Heartbeat(double everySeconds, double expectedSeconds) {
    const auto* reporter = report();
    if (reporter == nullptr) {
        return;
    }
    loop_ = std::make_unique<Loop>();
    const auto period = std::chrono::duration<double>(std::max(everySeconds, 0.01));
    const double expected = std::max(expectedSeconds, 1.0);
    const auto start = std::chrono::steady_clock::now();
    loop_->thread = std::jthread([loop = loop_.get(), send = *reporter, period, expected, start](std::stop_token stop) {
        std::unique_lock lock(loop->mutex);
        while (!stop.stop_requested()) {
            if (loop->wake.wait_for(lock, stop, period, [] { return false; }) || stop.stop_requested()) {
                return;
            }
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            lock.unlock();
            send(std::min(0.99, elapsed / expected));
            lock.lock();
        }
    });
}

Heartbeat::~Heartbeat() {
    if (loop_) {
        loop_->thread.request_stop();
        loop_->thread.join();
    }
}

}  // namespace tavrin::MCPProgress
