#include "TavrinCore/AI/MCP/MCPConnection.h"

#include <algorithm>
#include <deque>
#include <system_error>
#include <thread>
#include <vector>

#include "TavrinCore/AI/MCP/MCPProgress.h"

namespace tavrin {

// Lets a request's progress through at most every 0.5 s; a report of 1 or more always passes.
class MCPConnection::Throttle {
public:
    bool allow(double fraction) {
        const std::lock_guard guard(mutex_);
        const auto now = std::chrono::steady_clock::now();
        if (fraction >= 1 || !last_ || now - *last_ >= std::chrono::milliseconds(500)) {
            last_ = now;
            return true;
        }
        return false;
    }

private:
    std::mutex mutex_;
    std::optional<std::chrono::steady_clock::time_point> last_;  // absent: the distant past
};

// Threads that run jobs: made as jobs come, never more than maxWorkers, each ending once it has waited a while
// without work. Jobs beyond the running ones wait in order, at most maxWaiting of them.
class MCPConnection::Pool : public std::enable_shared_from_this<Pool> {
public:
    Pool(std::size_t maxWorkers, std::size_t maxWaiting) : maxWorkers_(maxWorkers), maxWaiting_(maxWaiting) {}

    // Queues the job; false when it can't be taken: the queue is full, or no thread exists or can be made.
    bool submit(std::function<void()> job) {
        const std::lock_guard guard(mutex_);
        if (jobs_.size() >= maxWaiting_) {
            return false;
        }
        jobs_.push_back(std::move(job));
        if (jobs_.size() > idle_ && workers_ < maxWorkers_) {
            try {
                std::thread([pool = shared_from_this()] { pool->work(); }).detach();
                ++workers_;
            } catch (const std::system_error&) {
                // The threads there are take the job in turn; with none, nothing ever would.
                if (workers_ == 0) {
                    jobs_.pop_back();
                    return false;
                }
            }
        }
        wake_.notify_one();
        return true;
    }

private:
    static constexpr std::chrono::seconds linger{2};

    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            const bool found = wake_.wait_for(lock, linger, [this] { return !jobs_.empty(); });
            --idle_;
            if (!found) {
                --workers_;
                return;
            }
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            job = nullptr;
            lock.lock();
        }
    }

    const std::size_t maxWorkers_;
    const std::size_t maxWaiting_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::size_t workers_ = 0;
    std::size_t idle_ = 0;  // workers waiting for a job
};

std::shared_ptr<MCPConnection> MCPConnection::make(std::shared_ptr<const MCPServer> server, Emit emit) {
    return std::shared_ptr<MCPConnection>(new MCPConnection(std::move(server), std::move(emit)));
}

MCPConnection::MCPConnection(std::shared_ptr<const MCPServer> server, Emit emit)
    : server_(std::move(server)),
      emit_(std::move(emit)),
      tools_(std::make_shared<Pool>(maxRunningCalls, maxWaitingCalls)),
      quick_(std::make_shared<Pool>(1, maxQuickLines)) {}

std::string MCPConnection::requestKey(const JSONValue& id) {
    if (const std::string* exact = id.exactNumberText()) {
        return JSONValue::canonicalNumberText(*exact);
    }
    return id.compactText().value_or(std::string());
}

void MCPConnection::receive(std::string line) {
    std::optional<JSONValue> message;
    try {
        message = JSONValue::parse(line);
    } catch (const std::exception&) {
        // The server answers with its parse error.
    }

    std::optional<std::string> key;
    std::function<void(double)> reporter;
    const JSONValue* id = nullptr;
    bool callsATool = false;
    if (message) {
        const JSONValue* method = (*message)["method"];
        const JSONValue* params = (*message)["params"];
        if (method != nullptr && method->string() != nullptr && *method->string() == "notifications/cancelled") {
            const JSONValue* requestId = params != nullptr ? (*params)["requestId"] : nullptr;
            if (requestId != nullptr) {
                std::shared_ptr<Request> target;
                {
                    const std::lock_guard guard(lock_);
                    if (const auto it = running_.find(requestKey(*requestId)); it != running_.end()) {
                        target = it->second;
                    }
                }
                if (target) {
                    target->stop.request_stop();
                }
            }
            return;
        }
        id = (*message)["id"];
        if (id != nullptr) {
            key = requestKey(*id);
        }
        // A call without an id is a notification and runs no tool.
        callsATool = method != nullptr && method->string() != nullptr && *method->string() == "tools/call" &&
                     id != nullptr;
        if (callsATool && params != nullptr) {
            if (const JSONValue* meta = (*params)["_meta"]) {
                if (const JSONValue* token = (*meta)["progressToken"]) {
                    reporter = makeReporter(*token);
                }
            }
        }
    }

    auto request = std::make_shared<Request>();
    {
        // Counted and entered before the thread can finish, so a finished request never leaves an entry behind.
        const std::lock_guard guard(lock_);
        ++pending_;
        if (key) {
            running_[*key] = request;
        }
    }
    if (!callsATool) {
        // Everything but a tool call is answered from what the server holds, in order, on a thread that no tool
        // call holds up. When lines come faster than their replies can be written, reading waits for them.
        auto job = std::make_shared<std::function<void()>>(
            [self = shared_from_this(), line = std::move(line), key, request, reporter = std::move(reporter)]() mutable {
                self->run(line, key, request, std::move(reporter));
            });
        if (!quick_->submit([job] { (*job)(); })) {
            (*job)();
        }
        return;
    }
    const JSONValue callID = *id;
    const bool queued = tools_->submit([self = shared_from_this(), line = std::move(line), key, request,
                                        reporter = std::move(reporter)]() mutable {
        self->run(line, key, request, std::move(reporter));
    });
    if (!queued) {
        refuseBusy(callID, key, request);
    }
}

void MCPConnection::refuseBusy(const JSONValue& id, const std::optional<std::string>& key,
                               const std::shared_ptr<Request>& request) {
    const JSONValue reply = JSONValue::Object{
        {"jsonrpc", "2.0"}, {"id", id}, {"result", MCPServer::resultJSON(MCPToolResult::error(std::string(busyText)))}};
    if (const auto line = reply.compactText()) {
        emitLine(*line);
    }
    finish(key, request);
}

void MCPConnection::run(const std::string& line, const std::optional<std::string>& key,
                        const std::shared_ptr<Request>& request, std::function<void(double)> reporter) {
    std::optional<std::string> reply;
    // A call cancelled while it waited for a thread never starts.
    if (!request->stop.stop_requested()) {
        const MCPProgress::Scope scope(MCPRequestContext{request->stop.get_token(), std::move(reporter)});
        reply = server_->handle(line);
    }
    if (reply) {
        const std::lock_guard guard(outLock_);
        if (!request->stop.stop_requested()) {
            emit_(*reply);
        }
    }
    finish(key, request);
}

void MCPConnection::finish(const std::optional<std::string>& key, const std::shared_ptr<Request>& request) {
    const std::lock_guard guard(lock_);
    if (key) {
        if (const auto it = running_.find(*key); it != running_.end() && it->second == request) {
            running_.erase(it);
        }
    }
    if (--pending_ == 0) {
        idle_.notify_all();
    }
}

void MCPConnection::cancelAll() {
    std::vector<std::shared_ptr<Request>> requests;
    {
        const std::lock_guard guard(lock_);
        for (const auto& [key, request] : running_) {
            requests.push_back(request);
        }
    }
    for (const auto& request : requests) {
        request->stop.request_stop();
    }
    // A reply already being written finishes before this returns; every later one sees its cancellation.
    const std::lock_guard barrier(outLock_);
}

bool MCPConnection::isIdle() const {
    const std::lock_guard guard(lock_);
    return pending_ == 0;
}

bool MCPConnection::waitUntilIdle(std::optional<std::chrono::milliseconds> timeout) {
    std::unique_lock guard(lock_);
    if (!timeout) {
        idle_.wait(guard, [this] { return pending_ == 0; });
        return true;
    }
    return idle_.wait_for(guard, *timeout, [this] { return pending_ == 0; });
}

std::function<void(double)> MCPConnection::makeReporter(JSONValue token) {
    auto throttle = std::make_shared<Throttle>();
    return [weak = weak_from_this(), throttle, token = std::move(token)](double fraction) {
        const auto connection = weak.lock();
        if (!connection || !throttle->allow(fraction)) {
            return;
        }
        const double clamped = std::clamp(fraction, 0.0, 1.0);
        const JSONValue notification = JSONValue::Object{
            {"jsonrpc", "2.0"},
            {"method", "notifications/progress"},
            {"params", JSONValue::Object{{"progressToken", token}, {"progress", clamped}, {"total", 1}}}};
        if (const auto line = notification.compactText()) {
            connection->emitLine(*line);
        }
    };
}

void MCPConnection::emitLine(const std::string& line) {
    const std::lock_guard guard(outLock_);
    emit_(line);
}

}  // namespace tavrin
