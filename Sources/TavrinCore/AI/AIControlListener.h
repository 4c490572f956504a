#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "TavrinCore/AI/AIControlReply.h"
#include "TavrinCore/AI/AIControlRequest.h"
#include "TavrinCore/Foundation/TavrinError.h"
#include "TavrinCore/Platform/FileDescriptor.h"
#include "TavrinCore/Platform/UnixSocket.h"

namespace tavrin {

// The application's end of the AI control channel: listens on the socket path, accepts connections of the same
// user only, reads one request line from each, runs the handler and writes its reply as one line. Connections are
// served at the same time by a pool of threads that grows with them, up to maxConnections at once (more wait in
// the listen backlog), each connection on one thread from its accept to its close, the handler included; one
// watcher thread notices a client that hangs up while its request is handled, which cancels the handler's stop
// token, and that client gets no reply.
class AIControlListener {
public:
    // Runs one request; never throws. The token stops when the client hangs up.
    using Handler = std::function<AIControlReply(const AIControlRequest& request, std::stop_token stop)>;

    // The path is served by another process.
    class InUse : public TavrinError {
    public:
        explicit InUse(const std::string& path) : TavrinError("Another Tavrin is already serving " + path) {}
    };

    static constexpr std::size_t maxRequestBytes = 4 * 1024 * 1024;
    static constexpr std::size_t maxConnections = 64;
    static constexpr std::string_view notUnderstood = "Tavrin didn't understand the request.";

    // Creates the socket file (mode 0600, in folders made with mode 0700) and starts accepting. A stale socket that
    // nobody answers on is replaced; anything else at the path is left alone and the creation fails. Throws InUse
    // or UnixSocket::Failure ("socket", "bind", "chmod", "listen"; "listen" too when no thread can be started).
    // peerUID is the user whose connections are served; by default this process's effective user.
    AIControlListener(std::string path, Handler handler, std::optional<uid_t> peerUID = std::nullopt);
    ~AIControlListener();
    AIControlListener(const AIControlListener&) = delete;
    AIControlListener& operator=(const AIControlListener&) = delete;

    // Stops accepting, cancels the handlers still running (their clients get no reply), waits for them to return
    // and removes the socket file (when it is still the one made here). A second call does nothing.
    void stop();

    const std::string& path() const { return path_; }

private:
    struct Shared;

    std::string path_;
    std::shared_ptr<Shared> shared_;
    ino_t inode_ = 0;
    std::thread watcher_;
    bool stopped_ = false;
};

}  // namespace tavrin
