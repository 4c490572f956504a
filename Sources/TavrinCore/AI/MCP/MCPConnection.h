#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "TavrinCore/AI/MCP/JSONValue.h"
#include "TavrinCore/AI/MCP/MCPServer.h"

namespace tavrin {

// Runs the lines of one MCP client without holding up the reading. Tool calls run on a small pool of threads, so a
// long tool call holds up neither the reading nor other requests; every other line is answered in order on a
// thread of its own, the server answering it from what it holds. Running requests are kept by id so that the
// client's "notifications/cancelled" reaches them, and every reply and progress notification leaves through one
// output function, one whole line at a time. At most maxRunningCalls tool calls run at once and maxWaitingCalls
// more wait for a thread; a call beyond those is answered at once with a tool error (busyText). Made with make();
// queued and running lines keep it alive until they end.
class MCPConnection : public std::enable_shared_from_this<MCPConnection> {
public:
    // Writes one line (without its line feed) to the client; called with the output lock held.
    using Emit = std::function<void(const std::string& line)>;

    static constexpr std::size_t maxRunningCalls = 16;
    static constexpr std::size_t maxWaitingCalls = 64;
    // Other lines waiting for their answer; past these, reading waits.
    static constexpr std::size_t maxQuickLines = 1024;
    static constexpr std::string_view busyText =
        "Tavrin is already running too many tool calls; try this one again once one of them has finished.";

    static std::shared_ptr<MCPConnection> make(std::shared_ptr<const MCPServer> server, Emit emit);

    // Takes one line from the reading thread and returns at once.
    void receive(std::string line);
    // Cancels every running request; no reply of theirs is written after this returns.
    void cancelAll();
    // True when no line is in flight.
    bool isIdle() const;
    // Waits until no line is in flight, at most the given time when one is given; true when idle.
    bool waitUntilIdle(std::optional<std::chrono::milliseconds> timeout = std::nullopt);

    // A request's key: the compact text of its id, so the string "5" and the number 5 differ; for a number that no
    // double holds, its canonical text, so that every spelling of one value names one request; empty when the id
    // cannot be written.
    static std::string requestKey(const JSONValue& id);

private:
    struct Request {
        std::stop_source stop;
    };
    class Throttle;
    class Pool;

    MCPConnection(std::shared_ptr<const MCPServer> server, Emit emit);
    std::function<void(double)> makeReporter(JSONValue token);
    void run(const std::string& line, const std::optional<std::string>& key, const std::shared_ptr<Request>& request,
             std::function<void(double)> reporter);
    void finish(const std::optional<std::string>& key, const std::shared_ptr<Request>& request);
    void emitLine(const std::string& line);
    void refuseBusy(const JSONValue& id, const std::optional<std::string>& key, const std::shared_ptr<Request>& request);

    std::shared_ptr<const MCPServer> server_;
    Emit emit_;

    mutable std::mutex lock_;  // guards running_ and pending_
    std::condition_variable idle_;
    std::map<std::string, std::shared_ptr<Request>> running_;
    long pending_ = 0;

    std::mutex outLock_;  // serialises emit_
    std::shared_ptr<Pool> tools_;
    std::shared_ptr<Pool> quick_;
};

}  // namespace tavrin
