#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>

#include "TavrinCore/AI/AIControlReply.h"
#include "TavrinCore/AI/AIControlRequest.h"
#include "TavrinCore/AI/MCP/MCPProgress.h"

namespace tavrin {

// The MCP process's end of the AI control channel: one connection per request, one line each way. When nothing
// answers it starts the application and tries again until the start time-out has passed. Every failure becomes a
// failure reply with a fixed text, so send() always gives a reply. A plain value; copies may be used at once.
class AIControlClient {
public:
    // Starts the application; throws on failure, whose what() is the reason shown.
    using Launch = std::function<void()>;

    static constexpr std::size_t maxReplyBytes = 4 * 1024 * 1024;

    AIControlClient(std::filesystem::path socket, Launch launch, double startTimeoutSeconds);

    // Sends the request, starting the application when it does not answer. The stop token is by default that of
    // the MCP request running on this thread: a stop answers "Cancelled." and hangs up, which cancels the request
    // in the application too.
    AIControlReply send(const AIControlRequest& request, std::stop_token stop = MCPProgress::stopToken()) const;
    // One attempt, no start and no retry; absent when nothing answered.
    std::optional<AIControlReply> sendIfRunning(const AIControlRequest& request,
                                                std::stop_token stop = MCPProgress::stopToken()) const;

    // How long to wait for the reply of a request, in seconds.
    static double replyTimeout(const AIControlRequest& request);

    std::filesystem::path socket;
    Launch launch;
    double startTimeout;
    std::optional<double> replyTimeoutOverride;
    // The user the application must run as; a server of any other user counts as not answering. By default this
    // process's effective user.
    std::optional<uid_t> serverUID;

private:
    std::optional<AIControlReply> attempt(const AIControlRequest& request, const std::stop_token& stop) const;
};

}  // namespace tavrin
