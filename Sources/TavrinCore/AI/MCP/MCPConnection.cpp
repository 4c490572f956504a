#include "TavrinCore/AI/MCP/MCPConnection.h"

#include <algorithm>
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

std::shared_ptr<MCPConnection> MCPConnection::make(std::shared_ptr<const MCPServer> server, Emit emit) {
    return std::shared_ptr<MCPConnection>(new MCPConnection(std::move(server), std::move(emit)));
}

MCPConnection::MCPConnection(std::shared_ptr<const MCPServer> server, Emit emit)
    : server_(std::move(server)), emit_(std::move(emit)) {}

std::string MCPConnection::requestKey(const JSONValue& id) { return id.compactText().value_or(std::string()); }

void MCPConnection::receive(std::string line) {
    std::optional<JSONValue> message;
    try {
        message = JSONValue::parse(line);
    } catch (const std::exception&) {
        // The server answers with its parse error.
    }

    std::optional<std::string> key;
    std::function<void(double)> reporter;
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
        if (const JSONValue* id = (*message)["id"]) {
            key = requestKey(*id);
        }
        if (method != nullptr && method->string() != nullptr && *method->string() == "tools/call" &&
            params != nullptr) {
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
    std::thread([self = shared_from_this(), line = std::move(line), key, request,
                 reporter = std::move(reporter)]() mutable { self->run(line, key, request, std::move(reporter)); })
        .detach();
}

void MCPConnection::run(const std::string& line, const std::optional<std::string>& key,
                        const std::shared_ptr<Request>& request, std::function<void(double)> reporter) {
    std::optional<std::string> reply;
    {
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
