#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <utility>

namespace tavrin {

// What the thread of one MCP request carries while the server handles it: the request's cancellation and, for a
// "tools/call" that asked for progress, the function that sends a progress notification for a fraction done.
struct MCPRequestContext {
    std::stop_token stop;
    std::function<void(double fraction)> report;  // empty when the request asked for no progress
};

namespace MCPProgress {

// Binds a request context to the current thread for the lifetime of the object.
class Scope {
public:
    explicit Scope(MCPRequestContext context);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    MCPRequestContext context_;
    const MCPRequestContext* previous_;
};

// The reporter of the request running on this thread; null when there is none.
const std::function<void(double)>* report();
// The cancellation of the request running on this thread; a token that never stops elsewhere.
std::stop_token stopToken();

// Sends time-based progress while an operation runs: every `every` seconds (at least 0.01 s) it reports
// min(0.99, elapsed / max(expectedSeconds, 1)) from a thread of its own, starting one period after the start.
// Does nothing when no reporter is bound.
class Heartbeat {
public:
    Heartbeat(double everySeconds, double expectedSeconds);
    ~Heartbeat();
    Heartbeat(const Heartbeat&) = delete;
    Heartbeat& operator=(const Heartbeat&) = delete;

private:
    struct Loop;
    std::unique_ptr<Loop> loop_;
};

// Runs the operation with a Heartbeat around it and gives its result or lets its exception through.
template <class Operation>
decltype(auto) heartbeat(double everySeconds, double expectedSeconds, Operation&& operation) {
    Heartbeat beat(everySeconds, expectedSeconds);
    return std::forward<Operation>(operation)();
}

}  // namespace MCPProgress

}  // namespace tavrin
